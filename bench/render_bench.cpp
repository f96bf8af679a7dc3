// One frame drawn offscreen: cameras, sorting, projection, the draw list and the software backend.
#include <benchmark/benchmark.h>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/runtime/content.h"
#include "platform/runtime/random.h"
#include "platform/runtime/transform.h"

using namespace engine;

namespace {

void BM_DrawFrame(benchmark::State& state) {
  Runtime::Get().Reset();
  Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  Renderer& r = Renderer::Get();
  if (!r.OpenOffscreen(540, 960)) {
    state.SkipWithError("no offscreen target");
    return;
  }
  auto* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>()->orthographic = true;
  auto sprite = Resources::Load<Sprite>("Textures/circle");
  // Spread over the view at different depths and orders, as a busy level would be.
  for (int i = 0; i < state.range(0); i++) {
    auto* go = GameObject::Create("s");
    go->transform().SetPosition({(i % 25) * 0.4f - 5, (i / 25) * 0.5f - 5, (i % 7) * 0.1f});
    go->transform().SetEulerAngles({0, 0, i * 7.0f});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(sprite, "Textures/circle");
    sr->sortingOrder = i % 3;
    sr->color = {1, (i % 5) / 5.0f, 0.5f, 1};
  }
  r.RenderNow();
  for (auto _ : state) r.RenderNow();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  r.Close();
  Runtime::Get().Reset();
}
BENCHMARK(BM_DrawFrame)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
