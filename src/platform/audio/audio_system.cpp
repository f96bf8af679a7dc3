/*
 * Chooses an audio backend the first time one is asked for and hands the same one out until it is
 * replaced. Sources reach it through backend(), while the runtime drives its clock each frame
 * through InputPoll. Properties it cannot apply are logged through ReportUnapplied, which
 * remembers what it has already said.
 */
#include "platform/audio/audio_system.h"

#include "platform/runtime/app_options.h"
#include "platform/runtime/log.h"
#include "platform/runtime/time.h"

namespace engine {

AudioSystem& AudioSystem::Get() {
  static AudioSystem* system = [] {
    auto* s = new AudioSystem();
    Runtime::Get().AddModule(s);
    return s;
  }();
  return *system;
}

AudioBackend& AudioSystem::backend() {
  if (!backend_) {
    if (Options().headless || Options().mute) {
      backend_ = MakeNullAudioBackend();
    } else {
      std::string error;
      backend_ = MakeMixerAudioBackend(error);
      if (!backend_) {
        LogWarning("Audio: no audio device (" + error + "), playing silently");
        backend_ = MakeNullAudioBackend();
      }
    }
  }
  return *backend_;
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = std::move(backend);
  // A new backend may lack other properties, so each may be reported once more.
  reported_.clear();
}

void AudioSystem::ReportUnapplied(AudioProperty p) {
  if (!reported_.insert(p).second) return;
  LogInfo(Str("Audio: ", AudioPropertyName(p), " is kept on the source but not applied by the ", backend().Name(),
              " backend"));
}

void AudioSystem::InputPoll() {
  // Reads the pointer, not backend(), so a frame without sound never opens a device.
  if (backend_) backend_->Advance(Time::unscaledDeltaTime());
}

}  // namespace engine
