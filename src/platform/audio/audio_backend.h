#pragma once
// What a sound output must do: start, steer and stop voices (one playing clip each). The audio system
// owns one backend: the SDL2_mixer device on the desktop, the null backend headless or muted.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

// Settings a voice is played with; the rest of a source's properties are kept on the source.
struct VoiceSettings {
  float volume = 1;  // 0..1, the mute switch already applied
  float pan = 0;     // -1 left .. 1 right
  bool loop = false;
};

// Source properties that a backend may not be able to apply.
enum class AudioProperty { Pitch, SpatialBlend, ReverbZoneMix, DopplerLevel, Spread, RolloffMode, Distances, Priority };
const char* AudioPropertyName(AudioProperty p);

using VoiceId = uint32_t;  // 0: no voice
// Ids are unique over every backend of the run, so a source that still holds a voice of a replaced
// backend can never steer a voice of the new one.
VoiceId NextVoiceId();

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  // Starts the clip from its beginning; 0 when it cannot be played.
  virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& s) = 0;
  virtual void Apply(VoiceId v, const VoiceSettings& s) = 0;
  virtual void Stop(VoiceId v) = 0;
  virtual void Pause(VoiceId v) = 0;
  virtual void Resume(VoiceId v) = 0;
  // Playing or paused: not yet finished or stopped.
  virtual bool IsActive(VoiceId v) const = 0;
  virtual bool IsPaused(VoiceId v) const = 0;
  // Seconds into the clip; 0 for a voice that is gone.
  virtual double Position(VoiceId v) const = 0;
  // Real seconds since the last call: a backend without a device keeps its own clock.
  virtual void Advance(double /*seconds*/) {}
  virtual bool Applies(AudioProperty p) const = 0;
  virtual int ActiveVoices() const = 0;
};

std::unique_ptr<AudioBackend> MakeNullAudioBackend();
// Opens the default audio device; nullptr (with `error` set) when there is none.
std::unique_ptr<AudioBackend> MakeMixerAudioBackend(std::string& error);

}  // namespace engine
