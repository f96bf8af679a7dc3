// The desktop backend on SDL2_mixer: each clip is converted to the device format once and cached on
// the clip; each playing voice has a mixer channel of its own, with volume and stereo pan applied.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"

namespace engine {

namespace {

class MixerBackend final : public AudioBackend {
 public:
  MixerBackend() {
    owner_.assign(static_cast<size_t>(Mix_AllocateChannels(32)), 0);
  }
  ~MixerBackend() override {
    Mix_HaltChannel(-1);
    // Chunks cached on clips must not outlive the device: clips may be freed after this.
    for (auto& weak : cached_)
      if (auto clip = weak.lock()) clip->backendCache().reset();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  const char* Name() const override { return "SDL2_mixer"; }

  VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& s) override {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return 0;
    int channel = FreeChannel();
    // Panning is an effect that stays on the channel: clear what the previous voice left.
    Mix_SetPanning(channel, 255, 255);
    ApplyTo(channel, s);
    if (Mix_PlayChannel(channel, chunk, s.loop ? -1 : 0) < 0) return 0;
    VoiceId id = NextVoiceId();
    owner_[static_cast<size_t>(channel)] = id;
    voices_[id] = Voice{channel, false, SDL_GetTicks64()};
    return id;
  }
  void Apply(VoiceId v, const VoiceSettings& s) override {
    if (int ch = ChannelOf(v); ch >= 0) ApplyTo(ch, s);
  }
  void Stop(VoiceId v) override {
    if (int ch = ChannelOf(v); ch >= 0) {
      Mix_HaltChannel(ch);
      owner_[static_cast<size_t>(ch)] = 0;
    }
    voices_.erase(v);
  }
  void Pause(VoiceId v) override {
    if (int ch = ChannelOf(v); ch >= 0) {
      Mix_Pause(ch);
      voices_[v].paused = true;
    }
  }
  void Resume(VoiceId v) override {
    if (int ch = ChannelOf(v); ch >= 0) {
      Mix_Resume(ch);
      voices_[v].paused = false;
    }
  }
  bool IsActive(VoiceId v) const override { return ChannelOf(v) >= 0; }
  bool IsPaused(VoiceId v) const override {
    auto it = voices_.find(v);
    return it != voices_.end() && ChannelOf(v) >= 0 && it->second.paused;
  }
  double Position(VoiceId v) const override {
    // The mixer reports no play position; estimate it from the wall clock (pauses are not counted
    // out, which is the reason this is only an estimate).
    auto it = voices_.find(v);
    if (it == voices_.end() || ChannelOf(v) < 0) return 0;
    return static_cast<double>(SDL_GetTicks64() - it->second.startedMs) / 1000.0;
  }
  void Advance(double) override {
    // Forget voices whose channel has finished.
    for (auto it = voices_.begin(); it != voices_.end();) {
      if (ChannelOf(it->first) < 0) it = voices_.erase(it);
      else ++it;
    }
  }
  bool Applies(AudioProperty) const override { return false; }
  int ActiveVoices() const override {
    int n = 0;
    for (auto& [id, v] : voices_)
      if (ChannelOf(id) >= 0) n++;
    return n;
  }

 private:
  struct Voice {
    int channel;
    bool paused;
    uint64_t startedMs;
  };
  struct ChunkHolder {
    explicit ChunkHolder(Mix_Chunk* c) : chunk(c) {}
    ~ChunkHolder() { Mix_FreeChunk(chunk); }
    Mix_Chunk* chunk;
  };

  Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip) return nullptr;
    auto& slot = clip->backendCache();
    if (!slot) {
      std::string wav = EncodeWav(clip->samples(), clip->channels(), clip->frequency());
      Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
      if (!c) return nullptr;
      slot = std::make_shared<ChunkHolder>(c);
      cached_.push_back(clip);
    }
    return static_cast<ChunkHolder*>(slot.get())->chunk;
  }
  int ChannelOf(VoiceId v) const {
    auto it = voices_.find(v);
    if (it == voices_.end()) return -1;
    int ch = it->second.channel;
    // A channel that has finished may already carry another voice.
    if (owner_[static_cast<size_t>(ch)] != v || !Mix_Playing(ch)) return -1;
    return ch;
  }
  int FreeChannel() {
    for (size_t i = 0; i < owner_.size(); i++)
      if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    // Every channel busy: grow, so a new sound never cuts off one that plays.
    size_t old = owner_.size();
    owner_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(old * 2))), 0);
    return static_cast<int>(old);
  }
  static void ApplyTo(int channel, const VoiceSettings& s) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(s.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    float pan = std::clamp(s.pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1.0f)));
    auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1.0f)));
    Mix_SetPanning(channel, left, right);
  }

  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> owner_;  // voice on each mixer channel
  std::vector<std::weak_ptr<const AudioClip>> cached_;
};

// The ALSA library prints every failed step of opening a device to standard error, eight lines on a
// machine without a sound card. Its messages go nowhere instead: SDL's one-line error says enough.
// The library stays loaded, so the handler holds for SDL's use of it too.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static const bool done = [] {
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
    if (set) set(&IgnoreAlsaMessage);
    return true;
  }();
  (void)done;
}

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerAudioBackend(std::string& error) {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<MixerBackend>();
}

}  // namespace engine
