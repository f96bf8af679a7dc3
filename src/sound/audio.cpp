#include "sound/audio.h"

#include <algorithm>

#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "sound/sound_manager.h"

namespace Parlow::Sound {

namespace {
constexpr float kFadeTolerance = 1e-4f;  // seconds: far below a frame, far above float rounding
}  // namespace


Audio::Audio(AudioType audioType, Clip clip, bool loop, bool persist, float volume, float fadeInValue,
             float fadeOutValue, engine::Transform* sourceTransform) {
  IsIgnoreDuplicateAudio = true;
  audioID_ = audioCounter++;
  InitAllVariable(audioType, std::move(clip), loop, persist, volume, fadeInValue, fadeOutValue, sourceTransform);
}

void Audio::InitAllVariable(AudioType audioType, Clip clip, bool loop, bool persist, float volume, float fadeInValue,
                            float fadeOutValue, engine::Transform* sourceTransform) {
  // Set up again while its source still sounds, the channel stays in the frame pass: its volume,
  // the global factors and a stop go on reaching that source.
  started_ = started_ && Sounding();
  type_ = audioType;
  SetClip(std::move(clip));
  SetSourceTransform(sourceTransform);
  SetLoop(loop);
  targetVolume_ = initTargetVolume_ = volume;
  FadeInSeconds = fadeInValue;
  FadeOutSeconds = fadeOutValue;
  volume_ = 0;
  Persist = persist;
  tempFadeSeconds_ = -1;
  Pooled = false;
  SetMute(false);
  SetPriority(128);
  SetPitch(1);
  SetStereoPan(0);
  // A channel placed on an object of the world is positional; one on the manager stays flat.
  if (sourceTransform && sourceTransform != &SoundManager::Gameobject()->transform()) SetSpatialBlend(1);
  SetReverbZoneMix(1);
  SetDopplerLevel(1);
  SetSpread(0);
  SetRolloffMode(engine::AudioRolloffMode::Logarithmic);
  SetMin3DDistance(1);
  SetMax3DDistance(500);
  isPlaying_ = paused_ = activated_ = false;
}

bool Audio::Sounding() const {
  engine::AudioSource* s = source_.Get();
  if (!s) return false;
  if (paused_) return true;
  return sharedSource_ ? s->IsPlayingOneShot(oneShot_) : s->isPlaying();
}

// ---- Playback properties: stored clamped, passed on to the channel's own source.

void Audio::SetClip(Clip c) {
  clip_ = std::move(c);
  if (auto* s = OwnSource()) s->SetClip(clip_);
}
void Audio::SetLoop(bool v) {
  loop_ = v;
  if (auto* s = OwnSource()) s->SetLoop(v);
}
void Audio::SetMute(bool v) {
  mute_ = v;
  if (auto* s = OwnSource()) s->SetMute(v);
}
void Audio::SetPriority(int v) {
  priority_ = std::clamp(v, 0, 256);
  if (auto* s = OwnSource()) s->SetPriority(priority_);
}
void Audio::SetPitch(float v) {
  pitch_ = std::clamp(v, -3.0f, 3.0f);
  if (auto* s = OwnSource()) s->SetPitch(pitch_);
}
void Audio::SetStereoPan(float v) {
  stereoPan_ = std::clamp(v, -1.0f, 1.0f);
  if (auto* s = OwnSource()) s->SetPanStereo(stereoPan_);
}
void Audio::SetSpatialBlend(float v) {
  spatialBlend_ = std::clamp(v, 0.0f, 1.0f);
  if (auto* s = OwnSource()) s->SetSpatialBlend(spatialBlend_);
}
void Audio::SetReverbZoneMix(float v) {
  reverbZoneMix_ = std::clamp(v, 0.0f, 1.1f);
  if (auto* s = OwnSource()) s->SetReverbZoneMix(reverbZoneMix_);
}
void Audio::SetDopplerLevel(float v) {
  dopplerLevel_ = std::clamp(v, 0.0f, 5.0f);
  if (auto* s = OwnSource()) s->SetDopplerLevel(dopplerLevel_);
}
void Audio::SetSpread(float v) {
  spread_ = std::clamp(v, 0.0f, 360.0f);
  if (auto* s = OwnSource()) s->SetSpread(spread_);
}
void Audio::SetRolloffMode(engine::AudioRolloffMode v) {
  rolloffMode_ = v;
  if (auto* s = OwnSource()) s->SetRolloffMode(v);
}
void Audio::SetMax3DDistance(float v) {
  max3DDistance_ = std::max(v, 0.01f);
  if (auto* s = OwnSource()) s->SetMaxDistance(max3DDistance_);
}
void Audio::SetMin3DDistance(float v) {
  min3DDistance_ = std::max(v, 0.0f);
  if (auto* s = OwnSource()) s->SetMinDistance(min3DDistance_);
}
void Audio::SetSourceTransform(engine::Transform* t) {
  sourceTransform_ = t ? t : &SoundManager::Gameobject()->transform();
}
void Audio::Set3DDistances(float min, float max) {
  SetMin3DDistance(min);
  SetMax3DDistance(max);
}

// ---- Playback.

void Audio::Play() { Play(initTargetVolume_); }

void Audio::Play(float volume) {
  if (Pooled && !SoundManager::RestoreAudioFromPool(type_, audioID_)) return;
  if (IsBasicAudio) {
    // The shared source is not this channel's: only the one-shot started here is.
    // A source of its own from plays before is let go, disabled, for other channels to take.
    if (auto* own = OwnSource()) own->SetEnabled(false);
    source_ = SoundManager::GlobalAudioSource();
    sharedSource_ = true;
    // Alongside whatever the shared source plays, an earlier one-shot of this channel included; the
    // channel follows its newest one.
    if (auto* s = source_.Get()) oneShot_ = s->PlayOneShot(clip_, 1);
  } else {
    if (sharedSource_) {
      if (auto* s = source_.Get(); s && oneShot_) s->StopOneShot(oneShot_);
      source_ = nullptr;
      sharedSource_ = false;
      oneShot_ = 0;
    }
    if (!source_) CreateSource();
    source_->SetEnabled(true);
    source_->Play();
  }
  started_ = true;
  stopping_ = false;  // playing again cancels a stop still fading out
  isPlaying_ = true;
  targetVolume_ = volume;
  fadeInterpolater_ = 0;
  onFadeStartVolume_ = volume_;
}

void Audio::CreateSource() {
  engine::Transform* at = sourceTransform_.Get();
  if (!at) at = &SoundManager::Gameobject()->transform();  // its object was destroyed
  engine::AudioSource* found = nullptr;
  // A disabled source that no channel holds (and not the shared one) may be taken over.
  for (engine::AudioSource* s : at->gameObject().GetComponentsInChildren<engine::AudioSource>(true))
    if (!s->enabled() && !SoundManager::IsSourceHeld(s)) {
      found = s;
      break;
    }
  if (found) found->SetEnabled(true);
  else found = at->gameObject().AddComponent<engine::AudioSource>();
  source_ = found;
  sharedSource_ = false;
  oneShot_ = 0;
  CopySettingsTo(*found);
}

void Audio::CopySettingsTo(engine::AudioSource& s) const {
  s.SetClip(clip_);
  s.SetLoop(loop_);
  s.SetMute(mute_);
  s.SetVolume(volume_);
  s.SetPriority(priority_);
  s.SetPitch(pitch_);
  s.SetPanStereo(stereoPan_);
  s.SetSpatialBlend(spatialBlend_);
  s.SetReverbZoneMix(reverbZoneMix_);
  s.SetDopplerLevel(dopplerLevel_);
  s.SetSpread(spread_);
  s.SetRolloffMode(rolloffMode_);
  s.SetMaxDistance(max3DDistance_);
  s.SetMinDistance(min3DDistance_);
}

void Audio::Stop() {
  targetVolume_ = 0;
  stopping_ = true;
  fadeInterpolater_ = 0;
  onFadeStartVolume_ = volume_;
}

void Audio::Pause() {
  if (auto* s = source_.Get()) {
    if (sharedSource_) s->PauseOneShot(oneShot_, true);
    else s->Pause();
  }
  paused_ = true;
}

void Audio::UnPause() {
  if (auto* s = source_.Get()) {
    if (sharedSource_) s->PauseOneShot(oneShot_, false);
    else s->UnPause();
  }
  paused_ = false;
}

void Audio::SetVolume(float volume) {
  // The rising target takes the fade-out time and the falling one the fade-in time.
  tempFadeSeconds_ = targetVolume_ < volume ? FadeOutSeconds : FadeInSeconds;
  targetVolume_ = std::clamp(volume, 0.0f, 1.0f);
  fadeInterpolater_ = 0;
  onFadeStartVolume_ = volume_;
}

void Audio::SetVolume(float volume, float fadeSeconds) {
  targetVolume_ = std::clamp(volume, 0.0f, 1.0f);
  fadeInterpolater_ = 0;
  onFadeStartVolume_ = volume_;
  tempFadeSeconds_ = fadeSeconds;
}

void Audio::SetVolume(float volume, float fadeSeconds, float startVolume) {
  targetVolume_ = std::clamp(volume, 0.0f, 1.0f);
  fadeInterpolater_ = 0;
  onFadeStartVolume_ = startVolume;
  tempFadeSeconds_ = fadeSeconds;
}

void Audio::Update() {
  engine::AudioSource* s = source_.Get();
  if (!s) return;
  activated_ = true;

  if (volume_ != targetVolume_) {
    fadeInterpolater_ += engine::Time::unscaledDeltaTime();
    float fade = tempFadeSeconds_ != -1 ? tempFadeSeconds_ : (volume_ > targetVolume_ ? FadeOutSeconds : FadeInSeconds);
    // A fade of no length (or a bad one) is over at once. A fade whose time has run out lands on its
    // target exactly, also when the summed frame times fall a rounding short of it (sixty frames of
    // 1/60 s add up to just under 1 s in floats), so the checks below need no float luck.
    bool over = !(fade > 0) || fadeInterpolater_ + kFadeTolerance >= fade;
    float t = over ? 1.0f : std::clamp(fadeInterpolater_ / fade, 0.0f, 1.0f);
    volume_ = over ? targetVolume_ : onFadeStartVolume_ + (targetVolume_ - onFadeStartVolume_) * t;
  }
  if (volume_ == targetVolume_) tempFadeSeconds_ = -1;

  float level = volume_ * SoundManager::TypeVolume(type_) * SoundManager::GlobalVolume();
  if (sharedSource_) s->SetOneShotVolumeScale(oneShot_, level);
  else s->SetVolume(level);

  if (volume_ == 0 && stopping_) {
    if (sharedSource_) s->StopOneShot(oneShot_);
    else s->Stop();
    stopping_ = isPlaying_ = paused_ = false;
  }

  bool playing = sharedSource_ ? s->IsPlayingOneShot(oneShot_) : s->isPlaying();
  if (playing != isPlaying_) isPlaying_ = playing;
}

void Audio::DisableSource() {
  if (auto* s = OwnSource()) s->SetEnabled(false);
}

void Audio::DestroySource() {
  if (auto* s = OwnSource()) engine::Destroy(s);
  source_ = nullptr;
  sharedSource_ = false;
  oneShot_ = 0;
}

}  // namespace Parlow::Sound
