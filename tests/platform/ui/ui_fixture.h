#pragma once
// UI tests: an empty runtime, a 540 x 960 screen (canvas scale 0.5) and scripted pointers.
#include "platform/runtime/math.h"
#include "platform/ui/element.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "support/runtime_fixture.h"

namespace uitest {

class UiTest : public testsupport::RuntimeTest {
 protected:
  engine::UiPointerFrame pointers;

  void SetUp() override {
    RuntimeTest::SetUp();
    engine::UiSystem::Get().SetPointerSource([this] { return pointers; });
  }

  engine::GameObject* NewCanvas() {
    auto* go = engine::GameObject::Create("Canvas");
    go->AddComponent<engine::Canvas>();
    return go;
  }
  // An element under `parent` with anchors, pivot, size and anchored position.
  static engine::RectTransform* Element(engine::GameObject* parent, const char* name, engine::Vector2 aMin,
                                        engine::Vector2 aMax, engine::Vector2 pivot, engine::Vector2 sizeDelta,
                                        engine::Vector2 anchored) {
    auto* go = engine::GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->pivot = pivot;
    rt->sizeDelta = sizeDelta;
    rt->anchoredPosition = anchored;
    return rt;
  }
  static engine::Image* Solid(engine::RectTransform* rt, engine::Color c = engine::Color::White()) {
    auto* img = rt->gameObject().AddComponent<engine::Image>();
    img->color = c;
    return img;
  }

  // One mouse frame at a screen point (bottom-left origin).
  void Mouse(engine::Vector2 at, bool pressed, bool down, bool up) {
    pointers = {};
    pointers.pointers.push_back({-1, at, pressed, down, up});
    Frames(1);
  }
  void Click(engine::Vector2 at) {
    Mouse(at, true, true, false);
    Mouse(at, false, false, true);
    Mouse(at, false, false, false);
  }
};

}  // namespace uitest
