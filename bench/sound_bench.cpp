// The sound manager's per-frame pass over its active channels, on the silent backend.
#include <benchmark/benchmark.h>

#include "platform/audio/audio_system.h"
#include "platform/runtime/runtime.h"
#include "sound/sound_manager.h"

using namespace engine;
using namespace Parlow::Sound;

namespace {

void BM_SoundFrame(benchmark::State& state) {
  Runtime::Get().Reset();
  AudioSystem::Get().UseBackend(MakeNullAudioBackend());
  const int channels = static_cast<int>(state.range(0));
  for (int i = 0; i < channels; i++) {
    auto clip = AudioClip::FromSamples("c" + std::to_string(i), std::vector<int16_t>(1000, 0), 1, 1000);
    // Half music fading for the whole run, half looping sounds at their level.
    if (i % 2 == 0) SoundManager::PlayMusic(clip, 1, true, false, 1e9f, 1e9f);
    else SoundManager::PlaySound(clip, true);
  }
  Runtime::Get().Step(1.0 / 60);  // every channel has its source and is under way
  SoundManager* manager = SoundManager::Instance();
  for (auto _ : state) manager->LateUpdate();
  if (SoundManager::Table(AudioType::Music).size() + SoundManager::Table(AudioType::Sound).size() !=
      static_cast<size_t>(channels))
    state.SkipWithError("channels left their tables");
  Runtime::Get().Reset();
}
BENCHMARK(BM_SoundFrame)->Arg(64);

}  // namespace
