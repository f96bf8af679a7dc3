/*
 * Feeds pointer states to the UI and checks which component reacts: a button, a slider, an input
 * field or a plain pointer handler. The Pointers tests fill the fixture's pointer list, directly
 * or through Mouse and Click, with press, move and release as separate states. The InputPointers
 * fixture drops that source and sends touches and mouse events through Input instead, reusing the
 * same centred button and click counter.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class Pointers : public uitest::UiTest {
 protected:
  Button* button = nullptr;
  // Raised by the button's listener. GoogleTest builds a new fixture for each test, so it starts
  // at 0.
  int clicks = 0;
  void SetUp() override {
    UiTest::SetUp();
    GameObject* canvas = NewCanvas();
    // 200 x 200 units at the canvas centre: screen 220..320 both ways.
    RectTransform* rt = Element(canvas, "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0});
    Solid(rt);
    button = rt->gameObject().AddComponent<Button>();
    button->onClick.AddListener([this] { clicks++; });
  }
};

TEST_F(Pointers, ClickNeedsPressAndReleaseOverTheButton) {
  Click({270, 480});
  EXPECT_EQ(clicks, 1);
  // The three flags are held, pressed in this frame and released in this frame: a press is true,
  // true, false, a drag true, false, false and a release false, false, true.
  Mouse({270, 480}, true, true, false);
  EXPECT_TRUE(button->pressed());
  Mouse({100, 100}, false, false, true);  // released elsewhere
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed());
  Mouse({100, 100}, true, true, false);   // pressed elsewhere, released over it
  Mouse({270, 480}, false, false, true);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Pointers, ButtonsThatCannotBePressed) {
  struct Case {
    const char* what;
    std::function<void()> make, undo;
  } cases[] = {
      {"scale 0", [&] { button->transform().SetLocalScale({0, 0, 0}); },
       [&] { button->transform().SetLocalScale({1, 1, 1}); }},
      {"inactive", [&] { button->gameObject().SetActive(false); }, [&] { button->gameObject().SetActive(true); }},
      {"not interactable", [&] { button->interactable = false; }, [&] { button->interactable = true; }},
      {"group not interactable", [&] { button->gameObject().AddComponent<CanvasGroup>()->interactable = false; },
       [&] { Destroy(button->GetComponent<CanvasGroup>()); }},
  };
  // Every case tries both ways to fire the button, a pointer click and a direct Press. The counter
  // is not reset between cases, so one stray click also fails the cases after it.
  for (Case& c : cases) {
    c.make();
    Click({270, 480});
    button->Press();
    EXPECT_EQ(clicks, 0) << c.what;
    c.undo();
    Frames(1);
  }
  // Shows that the undo steps really restored the button; otherwise the zero counts above could
  // come from a button that had simply stopped working.
  Click({270, 480});
  EXPECT_EQ(clicks, 1);
  button->Press();
  EXPECT_EQ(clicks, 2);
}

TEST_F(Pointers, OverUiUsesTheFirstTouchForTheDefaultId) {
  UiSystem& ui = UiSystem::Get();
  // No frame runs between the edits in this test: IsPointerOverUI reads the pointer list as it
  // stands at the moment of the call.
  pointers = {};
  pointers.pointers.push_back({-1, {270, 480}, false, false, false});
  EXPECT_TRUE(ui.IsPointerOverUI(-1)) << "the mouse, with no touches";
  pointers.pointers[0].position = {10, 10};
  EXPECT_FALSE(ui.IsPointerOverUI(-1));

  pointers = {};
  pointers.touches = true;
  pointers.pointers.push_back({7, {270, 480}, true, false, false});
  EXPECT_TRUE(ui.IsPointerOverUI(-1)) << "one touch stands for the primary pointer";

  // Two touches: the first of the list counts, not the newest.
  pointers.pointers = {{4, {10, 10}, true, false, false}, {7, {270, 480}, true, false, false}};
  EXPECT_FALSE(ui.IsPointerOverUI(-1));
  EXPECT_TRUE(ui.IsPointerOverUI(7)) << "a non-negative id is tested itself";
  EXPECT_FALSE(ui.IsPointerOverUI(3)) << "no such finger";
  // Only the order changes here. Finger 7, which is over the button, is now first, so -1 resolves
  // to it.
  std::swap(pointers.pointers[0], pointers.pointers[1]);
  EXPECT_TRUE(ui.IsPointerOverUI(-1));
}

// Logs each event with its pointer id, such as "down2", so one comparison checks the order of
// events and the finger together.
class Recorder : public Component, public IPointerDownHandler, public IPointerUpHandler {
  ENGINE_COMPONENT(Recorder)
 public:
  std::vector<std::string> log;
  void OnPointerDown(PointerEventData& e) override { log.push_back("down" + std::to_string(e.pointerId)); }
  void OnPointerUp(PointerEventData& e) override { log.push_back("up" + std::to_string(e.pointerId)); }
};
ENGINE_DEFINE_COMPONENT(Recorder, engine::Component)

TEST_F(Pointers, DownAndUpHandlersOnAParentGetTouchesByFinger) {
  auto* rec = button->gameObject().AddComponent<Recorder>();
  // With the Button gone, the Recorder is left to take the events. The Icon child covers the whole
  // parent and is what the pointer hits, so the events have to travel up to reach the log.
  Destroy(button);
  RectTransform* icon = Element(&rec->gameObject(), "Icon", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Solid(icon);
  Frames(1);
  pointers = {};
  pointers.touches = true;
  pointers.pointers = {{2, {270, 480}, true, true, false}};
  Frames(1);
  // The finger moves 5 pixels before it lifts and is still over the icon; the up event carries the
  // same id as its down.
  pointers.pointers = {{2, {275, 480}, false, false, true}};
  Frames(1);
  pointers.pointers = {{5, {270, 480}, true, true, false}};
  Frames(1);
  pointers.pointers.clear();  // the touch is lost: released without a click
  Frames(1);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down2", "up2", "down5", "up5"}));
}

TEST_F(Pointers, SliderFollowsTheDragAndReportsEachChange) {
  GameObject* canvas = NewCanvas();
  RectTransform* rt = Element(canvas, "Slider", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {400, 40}, {0, 100});
  Solid(rt);
  auto* slider = rt->gameObject().AddComponent<Slider>();
  RectTransform* fill = Element(&rt->gameObject(), "Fill", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  slider->fillRect = fill;
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // Slider spans canvas x -200..200 (screen 170..370) at canvas y -860 (screen 50).
  Mouse({270, 50}, true, true, false);
  Mouse({320, 50}, true, false, false);
  Mouse({320, 50}, true, false, false);  // no move, no change
  Mouse({500, 50}, true, false, false);  // past the end
  Mouse({500, 50}, false, false, true);
  // The track is 200 pixels wide from x 170: 270 gives 100 / 200 = 0.5, 320 gives 150 / 200 =
  // 0.75, and 500 is clamped to 1. The repeated position and the release add no entry.
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.75f, 1.0f}));
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
  // The value is already 1, so setting it again must not notify the listener.
  slider->SetValue(1);
  EXPECT_EQ(seen.size(), 3u);
  // The maximum goes up to 10 first, since 3.4 would otherwise be clamped to 1 and the
  // whole-number step would not show.
  slider->wholeNumbers = true;
  slider->maxValue = 10;
  slider->SetValue(3.4f);
  EXPECT_EQ(slider->value, 3);
}

TEST_F(Pointers, InputFieldTakesTypedTextWhileFocused) {
  GameObject* canvas = NewCanvas();
  RectTransform* rt = Element(canvas, "Field", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {400, 80}, {0, 100});
  Solid(rt);
  auto* field = rt->gameObject().AddComponent<InputField>();
  RectTransform* label = Element(&rt->gameObject(), "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  field->textComponent = label->gameObject().AddComponent<Text>();
  pointers = {};
  pointers.typed = "9";
  Frames(1);
  EXPECT_EQ(field->text(), "") << "not focused";
  Click({270, 50});
  EXPECT_TRUE(field->isFocused());
  pointers = {};
  pointers.typed = "12";
  Frames(1);
  // Starting from an empty state drops the typed "12", so this frame carries the backspace alone
  // and removes just the "2".
  pointers = {};
  pointers.backspace = true;
  Frames(1);
  EXPECT_EQ(field->text(), "1");
  EXPECT_EQ(field->textComponent->text, "1");
  // The field covers screen x 170..370 and y 30..70, so this click lands outside it and takes the
  // focus away.
  Click({10, 900});
  EXPECT_FALSE(field->isFocused());
}

}  // namespace

namespace {

// The same paths through the input layer's own touch list and mouse.
class InputPointers : public Pointers {
 protected:
  void SetUp() override {
    Pointers::SetUp();
    // Runs after the base SetUp so that it has the last word on the source; with none set, the UI
    // reads pointers from Input.
    UiSystem::Get().SetPointerSource(nullptr);
    Input::ClearScript();
  }
};

TEST_F(InputPointers, TouchesAndMouseFromTheInputLayer) {
  UiSystem& ui = UiSystem::Get();
  Input::InjectTouch(0, PointerAction::Down, {10, 10});
  Input::InjectTouch(1, PointerAction::Down, {270, 480});
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_FALSE(ui.IsPointerOverUI(-1)) << "finger 0 is first in the list";
  EXPECT_TRUE(ui.IsPointerOverUI(1));
  Input::InjectTouch(0, PointerAction::Up, {10, 10});
  // One frame delivers the lift and the next runs without finger 0, which leaves finger 1 first in
  // the list.
  Frames(1);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(ui.IsPointerOverUI(-1)) << "now finger 1 is the first touch";
  Input::InjectTouch(1, PointerAction::Up, {270, 480});
  Frames(2);
  EXPECT_EQ(clicks, 1) << "finger 1 pressed and released over the button";

  // Both fingers are up by now, so -1 means the mouse again.
  Input::InjectPointer(PointerAction::Down, {270, 480});
  Frames(1);
  EXPECT_TRUE(ui.IsPointerOverUI(-1));
  Input::InjectPointer(PointerAction::Up, {270, 480});
  Frames(2);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
