#pragma once
// One audio channel of the sound manager: a clip with its playback settings, its own fade, and once
// played an audio source that plays it. A channel owns its source alone (a basic channel plays a
// one-shot on the manager's shared source and steers only that one-shot), so nothing done to one
// channel reaches the sound of another.
#include <memory>

#include "data/audio_type.h"
#include "platform/audio/audio_source.h"
#include "platform/runtime/object.h"

namespace Parlow::Sound {

using Clip = std::shared_ptr<engine::AudioClip>;

class Audio {
 public:
  using AudioType = Parlow::Sound::AudioType;

  Audio(AudioType audioType, Clip clip, bool loop, bool persist, float volume, float fadeInValue, float fadeOutValue,
        engine::Transform* sourceTransform);
  void InitAllVariable(AudioType audioType, Clip clip, bool loop, bool persist, float volume, float fadeInValue,
                       float fadeOutValue, engine::Transform* sourceTransform);

  // Set by outside code.
  bool IsIgnoreDuplicateAudio = true;
  bool IsBasicAudio = false;
  bool Pooled = false;
  bool Persist = false;
  float FadeInSeconds = 0;
  float FadeOutSeconds = 0;

  int AudioID() const { return audioID_; }
  AudioType Type() const { return type_; }
  bool IsPlaying() const { return isPlaying_; }
  bool Paused() const { return paused_; }
  bool Stopping() const { return stopping_; }
  bool Activated() const { return activated_; }
  float Volume() const { return volume_; }
  // The source that plays the channel: its own, or the shared one for a basic channel.
  engine::AudioSource* AudioSource() const { return source_.Get(); }
  // The channel has been played (and, when set up again since, its source still sounds) and it
  // still has its source: the manager's frame pass updates only such channels.
  bool Started() const { return started_ && source_.Get() != nullptr; }
  // The source belongs to this channel alone (not the manager's shared one).
  bool OwnsSource() const { return source_.Get() != nullptr && !sharedSource_; }

  const Clip& GetClip() const { return clip_; }
  void SetClip(Clip c);
  bool Loop() const { return loop_; }
  void SetLoop(bool v);
  bool Mute() const { return mute_; }
  void SetMute(bool v);
  int Priority() const { return priority_; }
  void SetPriority(int v);  // 0..256
  float Pitch() const { return pitch_; }
  void SetPitch(float v);  // -3..3
  float StereoPan() const { return stereoPan_; }
  void SetStereoPan(float v);  // -1..1
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float v);  // 0..1
  float ReverbZoneMix() const { return reverbZoneMix_; }
  void SetReverbZoneMix(float v);  // 0..1.1
  float DopplerLevel() const { return dopplerLevel_; }
  void SetDopplerLevel(float v);  // 0..5
  float Spread() const { return spread_; }
  void SetSpread(float v);  // 0..360
  engine::AudioRolloffMode RolloffMode() const { return rolloffMode_; }
  void SetRolloffMode(engine::AudioRolloffMode v);
  float Max3DDistance() const { return max3DDistance_; }
  void SetMax3DDistance(float v);  // at least 0.01
  float Min3DDistance() const { return min3DDistance_; }
  void SetMin3DDistance(float v);  // at least 0
  engine::Transform* SourceTransform() const { return sourceTransform_.Get(); }
  void SetSourceTransform(engine::Transform* t);  // none: the sound manager's own object

  void Play();
  void Play(float volume);
  void Stop();
  void Pause();
  void UnPause();
  void Resume() { UnPause(); }
  void SetVolume(float volume);
  void SetVolume(float volume, float fadeSeconds);
  void SetVolume(float volume, float fadeSeconds, float startVolume);
  void Set3DDistances(float min, float max);

  // Once per frame, by the sound manager: fade, source volume, end of a stop, playing state.
  void Update();

  // Manager use: a finished channel lets go of its own source (disabled, kept for the next play);
  // a scene load destroys it.
  void DisableSource();
  void DestroySource();

  static inline int audioCounter = 0;

 private:
  engine::AudioSource* OwnSource() const { return sharedSource_ ? nullptr : source_.Get(); }
  // Its source plays the channel's clip, or holds it paused.
  bool Sounding() const;
  void CreateSource();
  void CopySettingsTo(engine::AudioSource& s) const;

  int audioID_ = 0;
  AudioType type_ = AudioType::Music;
  bool isPlaying_ = false;
  bool paused_ = false;
  bool stopping_ = false;
  bool activated_ = false;
  float volume_ = 0;
  engine::Ref<engine::AudioSource> source_;
  bool sharedSource_ = false;     // source_ is the manager's shared source
  engine::VoiceId oneShot_ = 0;   // a basic channel's voice on it
  bool started_ = false;

  Clip clip_;
  bool loop_ = false;
  bool mute_ = false;
  int priority_ = 128;
  float pitch_ = 1;
  float stereoPan_ = 0;
  float spatialBlend_ = 0;
  float reverbZoneMix_ = 1;
  float dopplerLevel_ = 1;
  float spread_ = 0;
  engine::AudioRolloffMode rolloffMode_ = engine::AudioRolloffMode::Logarithmic;
  float max3DDistance_ = 500;
  float min3DDistance_ = 1;
  float targetVolume_ = 0;
  float initTargetVolume_ = 0;
  float tempFadeSeconds_ = -1;
  float fadeInterpolater_ = 0;
  float onFadeStartVolume_ = 0;
  engine::Ref<engine::Transform> sourceTransform_;
};

}  // namespace Parlow::Sound
