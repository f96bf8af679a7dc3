#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/transform.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class Layout : public uitest::UiTest {};

// Top-right panel at half scale, with a bottom-left child; hits are in screen pixels (bottom-left
// origin) on the 540 x 960 screen, where one canvas unit is half a pixel.
TEST_F(Layout, HitTestFollowsNestedAnchorsAndScale) {
  GameObject* canvas = NewCanvas();
  RectTransform* panel = Element(canvas, "Panel", {1, 1}, {1, 1}, {1, 1}, {400, 300}, {-20, -20});
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  Solid(panel);
  RectTransform* child = Element(&panel->gameObject(), "Child", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {10, 10});
  Solid(child);
  RectTransform* fill = Element(&panel->gameObject(), "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0});
  fill->gameObject().AddComponent<Image>()->raycastTarget = false;
  Frames(1);

  EXPECT_EQ(fill->size(), Vector2(380, 280));
  EXPECT_FLOAT_EQ(panel->transform().localPosition().x, 520);

  // The child spans canvas x 325..375, y 795..845: screen x 432.5..457.5, y 877.5..902.5.
  struct Case {
    Vector2 at;
    GameObject* hit;
  } cases[] = {
      {{445, 890}, &child->gameObject()},  {{458.5f, 890}, &panel->gameObject()},
      {{445, 876}, &panel->gameObject()},  {{431, 890}, &panel->gameObject()},
      {{425, 890}, nullptr},  // left of the panel (x < 430)
      {{520, 945}, &panel->gameObject()},  {{539, 959}, nullptr},  // the 20-unit margin
  };
  for (const Case& c : cases)
    EXPECT_EQ(UiSystem::Get().Raycast(c.at), c.hit) << c.at.x << "," << c.at.y;
}

TEST_F(Layout, RotatedAndZeroScaledElements) {
  GameObject* canvas = NewCanvas();
  RectTransform* bar = Element(canvas, "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 40}, {0, 0});
  Solid(bar);
  bar->transform().SetLocalEulerAngles({0, 0, 90});  // now 40 wide and 400 tall
  Frames(1);
  EXPECT_NE(UiSystem::Get().Raycast({270, 480 + 90}), nullptr);
  EXPECT_EQ(UiSystem::Get().Raycast({270 + 90, 480}), nullptr);
  bar->transform().SetLocalScale({0, 1, 1});
  Frames(1);
  EXPECT_EQ(UiSystem::Get().Raycast({270, 480}), nullptr);
}

TEST_F(Layout, AnchoredPlacesFollowTheScreensAspect) {
  Options().windowHeight = 1080;  // canvas 1080 x 2160: 120 units more above and below
  GameObject* canvas = NewCanvas();
  RectTransform* top = Element(canvas, "Top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 100}, {0, -10});
  RectTransform* mid = Element(canvas, "Mid", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100},
                               {RectTransform::kUnset, RectTransform::kUnset});
  mid->transform().SetLocalPosition({0, 100, 0});  // a plain local position is kept as it is
  Frames(1);
  Options().windowHeight = 960;
  EXPECT_FLOAT_EQ(top->transform().localPosition().y, 1070);
  EXPECT_FLOAT_EQ(mid->transform().localPosition().y, 100);
  EXPECT_EQ(Canvas::CanvasSize(), Vector2(1080, 1920));
  Frames(1);
  EXPECT_FLOAT_EQ(top->transform().localPosition().y, 950) << "follows the top edge when the screen changes";
  EXPECT_EQ(top->GetAnchoredPosition(), Vector2(0, -10));
  EXPECT_FLOAT_EQ(mid->transform().localPosition().y, 100);
}

// The whole 1080 x 1920 reference stays on screen in any window: a landscape window widens the
// canvas instead of squeezing a 1080-wide one into a few hundred units of height.
TEST_F(Layout, TheReferenceCanvasFitsAnyWindow) {
  struct Case {
    int w, h;
    Vector2 canvas;
  } cases[] = {{540, 960, {1080, 1920}}, {540, 1080, {1080, 2160}}, {900, 500, {3456, 1920}}, {300, 700, {1080, 2520}}};
  GameObject* canvas = NewCanvas();
  RectTransform* corner = Element(canvas, "Corner", {1, 0}, {1, 0}, {1, 0}, {100, 100}, {0, 0});
  Solid(corner);
  RectTransform* middle = Element(canvas, "Middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 1920}, {0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Options().windowWidth = c.w;
    Options().windowHeight = c.h;
    Frames(1);
    EXPECT_NEAR(Canvas::CanvasSize().x, c.canvas.x, 0.5f);
    EXPECT_NEAR(Canvas::CanvasSize().y, c.canvas.y, 0.5f);
    // The bottom-right element sits in the window's bottom-right corner.
    float s = Canvas::ScaleFactor();
    EXPECT_EQ(UiSystem::Get().Raycast({c.w - 50 * s, 50 * s}), &corner->gameObject());
    // A reference-sized element fits inside the window.
    EXPECT_LE(middle->size().x * s, c.w + 0.5f);
    EXPECT_LE(middle->size().y * s, c.h + 0.5f);
  }
  Options().windowWidth = 540;
  Options().windowHeight = 960;
}

TEST_F(Layout, GroupAlphaMultipliesAndNonBlockingGroupsLetThePointerThrough) {
  GameObject* canvas = NewCanvas();
  RectTransform* back = Element(canvas, "Back", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Solid(back);
  RectTransform* front = Element(canvas, "Front", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Solid(front);
  auto* outer = front->gameObject().AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  RectTransform* inner = Element(&front->gameObject(), "Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  inner->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  Solid(inner);
  Frames(1);
  EXPECT_EQ(UiSystem::Get().Raycast({100, 100}), &inner->gameObject());
  float innerAlpha = 0;
  for (auto& it : UiSystem::Get().items())
    if (it.rect == inner) innerAlpha = it.alpha;
  EXPECT_FLOAT_EQ(innerAlpha, 0.25f);
  outer->blocksRaycasts = false;
  Frames(1);
  EXPECT_EQ(UiSystem::Get().Raycast({100, 100}), &back->gameObject());
}

// A UI element's world position is where the main camera shows it on screen, so world moves of UI
// objects (flying coins) land where they should.
TEST_F(Layout, CanvasWorldPositionsMatchTheMainCamera) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->tag = "MainCamera";
  camGo->transform().SetPosition({3, 4, -10});
  auto* cam = camGo->AddComponent<Camera>();
  GameObject* canvas = NewCanvas();
  RectTransform* e = Element(canvas, "E", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-40, -60});
  for (bool ortho : {true, false}) {
    cam->orthographic = ortho;
    Frames(1);
    Vector3 world = e->transform().position();
    Vector3 screen = cam->WorldToScreenPoint(world);
    Vector2 expected = CanvasToScreen({540 - 40, 960 - 60});
    EXPECT_NEAR(screen.x, expected.x, 0.05f) << (ortho ? "orthographic" : "perspective");
    EXPECT_NEAR(screen.y, expected.y, 0.05f) << (ortho ? "orthographic" : "perspective");
    EXPECT_NEAR(world.z, 0, 1e-4f);
  }
}

}  // namespace
