#pragma once
// Decoded sound: 16-bit PCM frames in memory, loaded by path ("Sounds/win" is content/Sounds/win.wav)
// or made from samples. Backends keep what they derive from a clip (a mixer chunk) in its cache slot,
// so a clip is decoded and converted once.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/content.h"

namespace engine {

class AudioClip {
 public:
  // Interleaved samples; `channels` is 1 or 2. Returns nullptr when the shape is not valid.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                int frequency);
  // Reads a RIFF/WAVE file of 8- or 16-bit integer PCM, mono or stereo; on failure returns nullptr and
  // sets `error`.
  static std::shared_ptr<AudioClip> FromWav(const std::string& bytes, std::string name, std::string& error);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int frames() const { return static_cast<int>(samples_.size()) / channels_; }
  // Seconds.
  float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
  const std::vector<int16_t>& samples() const { return samples_; }

  // One slot for the backend that plays the clip.
  std::shared_ptr<void>& backendCache() const { return backendCache_; }

 private:
  AudioClip() = default;
  std::string name_;
  std::vector<int16_t> samples_;
  int channels_ = 1;
  int frequency_ = 44100;
  mutable std::shared_ptr<void> backendCache_;
};

// A canonical 44-byte-header RIFF/WAVE file of 16-bit PCM.
std::string EncodeWav(const std::vector<int16_t>& samples, int channels, int frequency);

template <>
struct AssetTraits<AudioClip> {
  static std::vector<std::string> Extensions() { return {".wav"}; }
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, const std::string& logical);
};

}  // namespace engine
