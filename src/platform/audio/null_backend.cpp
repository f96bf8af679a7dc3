// The backend of headless runs and --mute: no device, but the same play state and timing as a real
// one, so a clip that does not loop ends when its length has passed.
#include <cmath>
#include <unordered_map>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"

namespace engine {

namespace {

// Plays voices as bookkeeping only: each is a map entry whose position grows in Advance. An entry
// exists exactly as long as its voice is active, since Start inserts it and Stop or Advance erases
// it, so a paused voice still counts as active. Calls with an unknown or finished id change
// nothing.
class NullBackend final : public AudioBackend {
 public:
  const char* Name() const override { return "null"; }

  VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& s) override {
    if (!clip) return 0;
    VoiceId id = NextVoiceId();
    // Length in seconds: 66150 frames at 44100 Hz give 1.5. The cast keeps the fraction that an
    // integer division would drop.
    voices_[id] = Voice{static_cast<double>(clip->frames()) / clip->frequency(), 0, s, false};
    return id;
  }
  void Apply(VoiceId v, const VoiceSettings& s) override {
    if (auto* x = Find(v)) x->settings = s;
  }
  void Stop(VoiceId v) override { voices_.erase(v); }
  void Pause(VoiceId v) override {
    if (auto* x = Find(v)) x->paused = true;
  }
  void Resume(VoiceId v) override {
    if (auto* x = Find(v)) x->paused = false;
  }
  bool IsActive(VoiceId v) const override { return voices_.count(v) != 0; }
  bool IsPaused(VoiceId v) const override {
    auto it = voices_.find(v);
    return it != voices_.end() && it->second.paused;
  }
  double Position(VoiceId v) const override {
    auto it = voices_.find(v);
    return it == voices_.end() ? 0 : it->second.position;
  }
  void Advance(double seconds) override {
    // Written as a negation so that NaN is turned away too, along with zero and negative steps.
    if (!(seconds > 0)) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
      Voice& x = it->second;
      if (!x.paused) x.position += seconds;
      if (x.position >= x.length) {
        // An empty clip ends even when looping, because fmod by a zero length would make the
        // position NaN.
        if (x.settings.loop && x.length > 0) {
          // Keeps the overshoot so the loop stays in time: with a length of 2 s, a position of 2.3
          // becomes 0.3, and a long frame may skip several rounds.
          x.position = std::fmod(x.position, x.length);
        } else {
          it = voices_.erase(it);
          continue;
        }
      }
      ++it;
    }
  }
  bool Applies(AudioProperty) const override { return true; }  // nothing is heard, nothing is missing
  int ActiveVoices() const override { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    double length;
    double position;
    VoiceSettings settings;
    bool paused;
  };
  Voice* Find(VoiceId v) {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
  }
  std::unordered_map<VoiceId, Voice> voices_;
};

}  // namespace

// Counts up from 1, which leaves 0 free to mean that nothing started. Both backends draw from this
// one counter, so an id from a replaced backend does not match a voice of the new one.
VoiceId NextVoiceId() {
  static VoiceId next = 0;
  return ++next;
}

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullBackend>(); }

const char* AudioPropertyName(AudioProperty p) {
  switch (p) {
    case AudioProperty::Pitch: return "pitch";
    case AudioProperty::SpatialBlend: return "spatial blend";
    case AudioProperty::ReverbZoneMix: return "reverb zone mix";
    case AudioProperty::DopplerLevel: return "Doppler level";
    case AudioProperty::Spread: return "spread";
    case AudioProperty::RolloffMode: return "rolloff mode";
    case AudioProperty::Distances: return "minimum and maximum distance";
    case AudioProperty::Priority: return "priority";
  }
  return "?";
}

}  // namespace engine
