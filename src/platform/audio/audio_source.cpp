/*
 * Plays one main voice and a list of overlapping one-shot voices for a component, all through the
 * audio system's current backend. Play replaces the main voice, while each PlayOneShot adds a
 * voice and returns its id as the handle for later calls. Setters store their value first and then
 * either push new settings to the held voices or report a property that the backend cannot apply.
 * Pausing works on two levels, a flag for the whole source and one per one-shot, and a one-shot is
 * resumed only when both are clear.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(AudioSource, engine::Component, clip_, volume_, loop_, mute_, priority_, pitch_, panStereo_,
                        spatialBlend_, reverbZoneMix_, dopplerLevel_, spread_, rolloffMode_, minDistance_,
                        maxDistance_)

namespace {
// Asked for on each use and not stored, because the audio system can replace its backend.
AudioBackend& Backend() { return AudioSystem::Get().backend(); }
}  // namespace

AudioSource::~AudioSource() = default;

VoiceSettings AudioSource::Settings(float scale) const {
  // Muting sets the volume to 0 and leaves the voice running. The scaled volume is clamped, so 0.5
  // with a scale of 3 plays at 1.
  return VoiceSettings{mute_ ? 0.0f : std::clamp(volume_ * scale, 0.0f, 1.0f), panStereo_, loop_};
}

void AudioSource::Push() {
  if (voice_ == 0 && oneShots_.empty()) return;
  AudioBackend& b = Backend();
  if (voice_) b.Apply(voice_, Settings());
  for (auto& o : oneShots_) {
    VoiceSettings s = Settings(o.scale);
    // One-shots never loop, even on a looping source; each place that builds their settings has to
    // clear this again.
    s.loop = false;
    b.Apply(o.voice, s);
  }
}

void AudioSource::Check(AudioProperty p, bool isDefault) {
  // A default value is not reported, since a backend that ignores the property loses nothing by
  // it.
  if (!isDefault && !Backend().Applies(p)) AudioSystem::Get().ReportUnapplied(p);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  // The voice that is playing keeps its old clip; the new one is heard from the next Play.
  clip_.ptr = std::move(c);
  clip_.path = clip_.ptr ? clip_.ptr->name() : std::string();
}
void AudioSource::SetVolume(float v) {
  // Clamped before the comparison, so setting 1.5 at full volume counts as no change.
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == volume_) return;  // set every frame by its owner: talk to the backend only on a change
  volume_ = v;
  Push();
}
void AudioSource::SetLoop(bool l) {
  loop_ = l;
  Push();
}
void AudioSource::SetMute(bool m) {
  mute_ = m;
  Push();
}
void AudioSource::SetPanStereo(float p) {
  panStereo_ = std::clamp(p, -1.0f, 1.0f);
  Push();
}
void AudioSource::SetPriority(int p) {
  priority_ = p;
  Check(AudioProperty::Priority, p == 128);
}
void AudioSource::SetPitch(float p) {
  pitch_ = p;
  Check(AudioProperty::Pitch, p == 1);
}
void AudioSource::SetSpatialBlend(float b) {
  spatialBlend_ = b;
  Check(AudioProperty::SpatialBlend, b == 0);
}
void AudioSource::SetReverbZoneMix(float m) {
  reverbZoneMix_ = m;
  Check(AudioProperty::ReverbZoneMix, m == 1);
}
void AudioSource::SetDopplerLevel(float d) {
  dopplerLevel_ = d;
  Check(AudioProperty::DopplerLevel, d == 1);
}
void AudioSource::SetSpread(float s) {
  spread_ = s;
  Check(AudioProperty::Spread, s == 0);
}
void AudioSource::SetRolloffMode(AudioRolloffMode m) {
  rolloffMode_ = m;
  Check(AudioProperty::RolloffMode, m == AudioRolloffMode::Logarithmic);
}
void AudioSource::SetMinDistance(float d) {
  minDistance_ = d;
  Check(AudioProperty::Distances, d == 1);
}
void AudioSource::SetMaxDistance(float d) {
  maxDistance_ = d;
  Check(AudioProperty::Distances, d == 500);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    LogWarning("Audio: cannot play the disabled audio source on \"" + name() + "\"");
    return;
  }
  AudioBackend& b = Backend();
  // Only the main voice restarts; one-shots play on.
  if (voice_) b.Stop(voice_);
  voice_ = 0;
  paused_ = false;
  // Tested after the stop, so Play without a clip still ends the previous sound.
  if (!clip_.ptr) return;
  // Stays 0 when the backend cannot play the clip, which the other methods read as no voice.
  voice_ = b.Start(clip_.ptr, Settings());
}

VoiceId AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return 0;
  AudioBackend& b = Backend();
  // Finished one-shots are dropped here, which keeps the list from growing with every sound.
  // Paused ones still count as active and stay.
  std::erase_if(oneShots_, [&b](const OneShot& o) { return !b.IsActive(o.voice); });
  VoiceSettings s = Settings(volumeScale);
  s.loop = false;
  VoiceId v = b.Start(c, s);
  if (!v) return 0;
  // On a paused source the new sound waits at its start; its own flag stays false, so UnPause
  // starts it.
  if (paused_) b.Pause(v);
  oneShots_.push_back({v, volumeScale, false});
  return v;
}

void AudioSource::Pause() {
  // The one-shots' own flags are left alone, so that UnPause can tell which were paused
  // individually.
  paused_ = true;
  AudioBackend& b = Backend();
  if (voice_) b.Pause(voice_);
  for (auto& o : oneShots_) b.Pause(o.voice);
}

void AudioSource::UnPause() {
  paused_ = false;
  AudioBackend& b = Backend();
  if (voice_) b.Resume(voice_);
  for (auto& o : oneShots_)
    if (!o.paused) b.Resume(o.voice);
}

void AudioSource::StopVoices() {
  // Returns before the backend is asked for when there is nothing to stop.
  if (voice_ == 0 && oneShots_.empty()) return;
  AudioBackend& b = Backend();
  if (voice_) b.Stop(voice_);
  for (auto& o : oneShots_) b.Stop(o.voice);
  voice_ = 0;
  oneShots_.clear();
}

void AudioSource::Stop() {
  StopVoices();
  paused_ = false;
}

bool AudioSource::isPlaying() const {
  // A voice that ran to its end keeps its id here, so the id alone does not prove that it plays.
  return voice_ != 0 && !paused_ && Backend().IsActive(voice_);
}

bool AudioSource::IsPlayingOneShot(VoiceId handle) const {
  if (handle == 0 || paused_) return false;
  for (auto& o : oneShots_)
    if (o.voice == handle) return !o.paused && Backend().IsActive(handle);
  return false;
}

// Finds only voices this source started and still lists; handle 0 matches none. The pointer is
// good until oneShots_ changes.
AudioSource::OneShot* AudioSource::FindOneShot(VoiceId handle) {
  for (auto& o : oneShots_)
    if (handle != 0 && o.voice == handle) return &o;
  return nullptr;
}

void AudioSource::SetOneShotVolumeScale(VoiceId handle, float volumeScale) {
  // An unchanged scale skips the backend, so this can be called every frame.
  if (OneShot* o = FindOneShot(handle); o && o->scale != volumeScale) {
    o->scale = volumeScale;
    VoiceSettings s = Settings(volumeScale);
    s.loop = false;
    Backend().Apply(handle, s);
  }
}

void AudioSource::StopOneShot(VoiceId handle) {
  if (!FindOneShot(handle)) return;
  Backend().Stop(handle);
  std::erase_if(oneShots_, [handle](const OneShot& o) { return o.voice == handle; });
}

void AudioSource::PauseOneShot(VoiceId handle, bool paused) {
  OneShot* o = FindOneShot(handle);
  if (!o || o->paused == paused) return;
  o->paused = paused;
  if (paused) Backend().Pause(handle);
  else if (!paused_) Backend().Resume(handle);
}

float AudioSource::time() const { return voice_ ? static_cast<float>(Backend().Position(voice_)) : 0.0f; }

// Also clears the pause flag, so a source that is enabled again does not start out paused.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { StopVoices(); }

}  // namespace engine
