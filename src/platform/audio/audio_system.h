#pragma once
// The audio layer's frame part: owns the backend, chosen on first use (null when headless or muted,
// SDL2_mixer otherwise, null again when the machine has no audio device), and keeps its clock.
#include <memory>
#include <set>

#include "platform/audio/audio_backend.h"
#include "platform/runtime/runtime.h"

namespace engine {

class AudioSystem final : public Module {
 public:
  static AudioSystem& Get();

  AudioBackend& backend();
  // Replaces the backend (tests); voices of the old one are gone.
  void UseBackend(std::unique_ptr<AudioBackend> backend);
  // A source set a property this backend cannot apply: logged once per property.
  void ReportUnapplied(AudioProperty p);

  // The backend's clock advances by the real frame time before the frame's updates, so a voice started
  // in one frame has played one frame's length when the next frame's updates look at it.
  void InputPoll() override;

 private:
  AudioSystem() = default;
  std::unique_ptr<AudioBackend> backend_;
  std::set<AudioProperty> reported_;
};

}  // namespace engine
