#pragma once
// A component that plays clips through the audio system: one main voice (Play) and any number of
// one-shots laid over it (PlayOneShot). Every property is kept on the source; the ones the backend
// cannot apply are reported once (see AudioSystem::ReportUnapplied).
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/runtime/object.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_.ptr; }
  void SetClip(std::shared_ptr<AudioClip> c);
  float volume() const { return volume_; }
  void SetVolume(float v);  // 0..1
  bool loop() const { return loop_; }
  void SetLoop(bool l);
  bool mute() const { return mute_; }
  void SetMute(bool m);
  int priority() const { return priority_; }
  void SetPriority(int p);
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  float panStereo() const { return panStereo_; }
  void SetPanStereo(float p);
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float b);
  float reverbZoneMix() const { return reverbZoneMix_; }
  void SetReverbZoneMix(float m);
  float dopplerLevel() const { return dopplerLevel_; }
  void SetDopplerLevel(float d);
  float spread() const { return spread_; }
  void SetSpread(float s);
  AudioRolloffMode rolloffMode() const { return rolloffMode_; }
  void SetRolloffMode(AudioRolloffMode m);
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float d);
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float d);

  // Starts the clip from its beginning (a disabled source does not play).
  void Play();
  // Plays a clip once over whatever the source plays, at volume × volumeScale; returns a handle for
  // IsPlayingOneShot (0 when nothing started).
  VoiceId PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);
  void Pause();
  void UnPause();
  // Stops the clip and every one-shot.
  void Stop();
  // The main voice plays (a paused source is not playing).
  bool isPlaying() const;
  bool IsPlayingOneShot(VoiceId handle) const;
  // Steer one one-shot alone, leaving the clip and the other one-shots as they are.
  void SetOneShotVolumeScale(VoiceId handle, float volumeScale);
  void StopOneShot(VoiceId handle);
  void PauseOneShot(VoiceId handle, bool paused);
  // Seconds into the clip of the main voice.
  float time() const;

  void OnDisable() override;
  void OnDestroy() override;

 private:
  VoiceSettings Settings(float scale = 1) const;
  void Push();
  void Check(AudioProperty p, bool isDefault);
  void StopVoices();

  Asset<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  int priority_ = 128;
  float pitch_ = 1;
  float panStereo_ = 0;
  float spatialBlend_ = 0;
  float reverbZoneMix_ = 1;
  float dopplerLevel_ = 1;
  float spread_ = 0;
  AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
  float minDistance_ = 1;
  float maxDistance_ = 500;

  VoiceId voice_ = 0;
  bool paused_ = false;
  struct OneShot {
    VoiceId voice;
    float scale;
    bool paused;
  };
  OneShot* FindOneShot(VoiceId handle);
  std::vector<OneShot> oneShots_;
};

}  // namespace engine

ENGINE_ENUM(engine::AudioRolloffMode, Logarithmic, Linear, Custom)
