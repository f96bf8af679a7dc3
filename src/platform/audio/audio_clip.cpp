/*
 * Turns WAV bytes into clips of 16-bit samples and writes such samples back out as WAV. Loading an
 * asset reads the whole file, FromWav walks its chunks and widens 8-bit data, and FromSamples
 * makes the last check of the shape and builds the clip. Failures travel up as a null clip with an
 * error text, which the asset loader logs. The small read and write helpers fix the byte order to
 * little-endian on any host.
 */
#include "platform/audio/audio_clip.h"

#include <cstring>

#include "platform/runtime/log.h"

namespace engine {

namespace {

// The caller makes sure that four bytes exist at this offset. Each goes through uint8_t first,
// since a char of 0x80 or more may be negative and would spread its sign over the higher bits.
// Bytes 44 AC 00 00 (hex) give 0xAC44, or 44100.
uint32_t ReadU32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t ReadU16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                  int frequency) {
  // The channel count is tested before it serves as divisor. Samples must form whole frames, so 5
  // samples in stereo are refused; an empty list passes and gives a clip of 0 frames.
  if (channels < 1 || channels > 2 || frequency <= 0 || samples.size() % static_cast<size_t>(channels) != 0)
    return nullptr;
  // The constructor is private, which rules out std::make_shared.
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->samples_ = std::move(samples);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& b, std::string name, std::string& error) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  int channels = 0, frequency = 0, bits = 0;
  bool haveFormat = false;
  // Starts after the 12-byte RIFF header, whose own size field is not consulted; the buffer's
  // length sets the limit.
  size_t at = 12;
  // Chunks in any order; only "fmt " and "data" matter. Sizes are checked against what is left so a
  // truncated or lying header never reads past the buffer.
  while (at + 8 <= b.size()) {
    std::string id = b.substr(at, 4);
    uint64_t size = ReadU32(b, at + 4);
    size_t body = at + 8;
    // Subtracting cannot wrap, because the loop condition guarantees that body is within the
    // buffer.
    if (size > b.size() - body) {
      error = "chunk \"" + id + "\" runs past the end of the file";
      return nullptr;
    }
    if (id == "fmt ") {
      if (size < 16) {
        error = "format chunk too short";
        return nullptr;
      }
      uint16_t format = ReadU16(b, body);
      channels = ReadU16(b, body + 2);
      // A rate above the int range turns negative here and is refused by the frequency test below.
      frequency = static_cast<int>(ReadU32(b, body + 4));
      bits = ReadU16(b, body + 14);
      if (format != 1) {
        error = "not integer PCM (format " + std::to_string(format) + ")";
        return nullptr;
      }
      if (channels < 1 || channels > 2 || frequency <= 0 || frequency > 384000 || (bits != 8 && bits != 16)) {
        error = "unsupported PCM layout (" + std::to_string(channels) + " channels, " + std::to_string(frequency) +
                " Hz, " + std::to_string(bits) + " bits)";
        return nullptr;
      }
      haveFormat = true;
    } else if (id == "data") {
      // Decoding needs the channel count and sample width, so the format has to be known by now.
      if (!haveFormat) {
        error = "data chunk before the format chunk";
        return nullptr;
      }
      size_t bytesPerSample = static_cast<size_t>(bits / 8);
      size_t count = static_cast<size_t>(size) / bytesPerSample;
      // Drops a trailing partial frame: 10 bytes of 16-bit stereo are 5 samples, of which 4 are
      // kept.
      count -= count % static_cast<size_t>(channels);
      std::vector<int16_t> samples(count);
      for (size_t i = 0; i < count; i++) {
        // 8-bit samples are unsigned around 128, so they are centred and then scaled: 0 becomes
        // -32768, 128 becomes 0 and 255 becomes 32512.
        if (bits == 16) samples[i] = static_cast<int16_t>(ReadU16(b, body + 2 * i));
        else samples[i] = static_cast<int16_t>((static_cast<int>(static_cast<uint8_t>(b[body + i])) - 128) * 256);
      }
      return FromSamples(std::move(name), std::move(samples), channels, frequency);
    }
    // A chunk of 5 bytes advances by 6; without the padding byte the next id would be read one
    // byte early.
    at = body + static_cast<size_t>(size) + (size & 1);  // chunks are padded to even sizes
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return nullptr;
}

std::string EncodeWav(const std::vector<int16_t>& samples, int channels, int frequency) {
  std::string out;
  // The size fields have 32 bits, so the data plus 36 header bytes must fit in them.
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // Counts what follows this field: 2 samples are 4 data bytes, so 40 is written and the file has
  // 48 bytes.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, static_cast<uint16_t>(channels));
  PutU32(out, static_cast<uint32_t>(frequency));
  // Bytes per second; 44100 Hz in stereo gives 176400, with 4 bytes per frame in the next field.
  PutU32(out, static_cast<uint32_t>(frequency * channels * 2));
  PutU16(out, static_cast<uint16_t>(channels * 2));
  PutU16(out, 16);
  out += "data";
  PutU32(out, dataBytes);
  for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

// The logical path becomes the clip's name, which AudioSource::SetClip in turn stores as the path
// of its clip reference.
std::shared_ptr<AudioClip> AssetTraits<AudioClip>::Load(const std::filesystem::path& file, const std::string& logical) {
  auto bytes = Resources::ReadFile(file);
  if (!bytes) {
    LogError("Audio: cannot read \"" + logical + "\"");
    return nullptr;
  }
  std::string error;
  auto clip = AudioClip::FromWav(*bytes, logical, error);
  if (!clip) LogError("Audio: \"" + logical + "\" is not a playable WAV file: " + error);
  return clip;
}

}  // namespace engine
