// One frame of running tweens, and one UI frame (layout, pointer test, draw list) of a large tree.
#include <benchmark/benchmark.h>

#include "platform/render/draw_list.h"
#include "platform/runtime/content.h"
#include "platform/runtime/object.h"
#include "platform/runtime/runtime.h"
#include "platform/tween/tween.h"
#include "platform/ui/element.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

using namespace engine;

namespace {

void BM_Tweens(benchmark::State& state) {
  Runtime::Get().Reset();
  int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; i++) {
    // The three kinds take turns: of 5000 tweens, 1667 move, 1667 scale and 1666 rotate.
    Transform& t = GameObject::Create("t")->transform();
    switch (i % 3) {
      case 0: Tweens::LocalMoveX(t, 100, 2).SetLoops(-1, LoopType::Yoyo); break;
      case 1: Tweens::Scale(t, 2.0f, 1.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine); break;
      default: Tweens::LocalRotate(t, {0, 0, 170}, 1).SetLoops(-1, LoopType::Restart).SetUpdate(true); break;
    }
  }
  // One step outside the timing, so that the work of a first frame is not measured.
  Runtime::Get().Step(1.0 / 60);
  for (auto _ : state) Runtime::Get().Step(1.0 / 60);
  // Read before the reset below. It shows how many tweens were still active after the timed
  // frames.
  state.counters["tweens"] = Tweens::ActiveCount();
  Runtime::Get().Reset();
}
BENCHMARK(BM_Tweens)->Arg(5000)->Unit(benchmark::kMillisecond);

RectTransform* Element(Transform* parent, Vector2 aMin, Vector2 aMax, Vector2 size, Vector2 at) {
  auto* go = GameObject::Create("e", parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = aMin;
  rt->anchorMax = aMax;
  rt->sizeDelta = size;
  rt->anchoredPosition = at;
  return rt;
}

// 50 panels of 9 children (images, a few texts and buttons): 500 elements with the canvas.
void BM_UiFrame(benchmark::State& state) {
  Runtime::Get().Reset();
  UiSystem& ui = UiSystem::Get();
  // An empty pointer frame stands in for real input, so the runs do not depend on a mouse or
  // touch.
  ui.SetPointerSource([] { return UiPointerFrame{}; });
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  // Starts at 1 for the canvas. With a target of 500, 49 full panels of ten bring it to 491; the
  // 50th panel adds itself and eight children, and both loops stop at 500.
  int elements = 1;
  int target = static_cast<int>(state.range(0));
  for (int p = 0; elements < target; p++) {
    // Panels stand five to a row: panel 7 is in column 2 of row 1, which puts it at x = -400 + 400
    // = 0 and y = -800 + 170 = -630.
    RectTransform* panel = Element(&canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 150},
                                   {-400 + (p % 5) * 200.0f, -800 + (p / 5) * 170.0f});
    panel->gameObject().AddComponent<Image>();
    elements++;
    for (int c = 0; c < 9 && elements < target; c++, elements++) {
      // The anchors cut the panel's width into nine columns; child 3 spans 3/9 to 4/9.
      RectTransform* ch = Element(&panel->transform(), {c / 9.0f, 0}, {(c + 1) / 9.0f, 1}, {-4, -4}, {0, 0});
      if (c == 4) {
        auto* text = ch->gameObject().AddComponent<Text>();
        text->text = "Level " + std::to_string(p);
        text->fontSize = 24;
      } else {
        auto* img = ch->gameObject().AddComponent<Image>();
        // Odd children are filled images and even ones simple, except child 4, which is the text.
        img->type = c % 2 ? ImageType::Filled : ImageType::Simple;
        img->fillAmount = 0.6f;
        if (c == 8) ch->gameObject().AddComponent<Button>();
      }
    }
  }
  DrawList list;
  // Laid out and drawn once before timing, so that first-time work and the growth of the list stay
  // out of the result.
  ui.Layout();
  ui.BuildDrawList(list);
  for (auto _ : state) {
    ui.Layout();
    int hits = 0;
    // Eight test points on a slanted line, from (40, 100) to (460, 800).
    for (int i = 0; i < 8; i++) hits += ui.Raycast({40.0f + i * 60, 100.0f + i * 100}) != nullptr;
    // The same list serves every pass; without the clear, the output of earlier frames would pile
    // up in it.
    list.Clear();
    ui.BuildDrawList(list);
    benchmark::DoNotOptimize(hits);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["elements"] = elements;
  state.counters["items"] = static_cast<double>(ui.items().size());
  Runtime::Get().Reset();
}
BENCHMARK(BM_UiFrame)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
