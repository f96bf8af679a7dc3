// Synthesises the game's sounds as 16-bit PCM WAV files, 44.1 kHz mono.
//
//   soundgen OUTPUT_DIR
//
// The output is the same on every run and every machine: no libm calls, no library random
// distributions, only IEEE arithmetic on doubles (built without contraction) and a fixed-seed
// xorshift noise source. Loops hold a whole number of cycles of every partial and of every
// modulation, so they repeat without a click.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

double Floor(double x) {
  auto i = static_cast<int64_t>(x);
  return static_cast<double>(i) - (static_cast<double>(i) > x ? 1 : 0);
}

// sin(2πx), by range reduction and an odd polynomial on [-π/2, π/2] (error below 1e-9).
double Sin01(double x) {
  x -= Floor(x);                       // [0, 1)
  double a = x * 2 * kPi;              // [0, 2π)
  if (a > kPi) a -= 2 * kPi;           // (-π, π]
  if (a > kPi / 2) a = kPi - a;        // fold to [-π/2, π/2]
  else if (a < -kPi / 2) a = -kPi - a;
  double a2 = a * a;
  double r = 1.0 / 6227020800.0;       // 1/13!
  r = r * -a2 + 1.0 / 39916800.0;      // 1/11!
  r = r * -a2 + 1.0 / 362880.0;
  r = r * -a2 + 1.0 / 5040.0;
  r = r * -a2 + 1.0 / 120.0;
  r = r * -a2 + 1.0 / 6.0;
  r = r * -a2 + 1.0;
  return a * r;
}

class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
  double Next() {  // -1 .. 1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<double>(s_) / 2147483647.5 - 1.0;
  }

 private:
  uint32_t s_;
};

// One-pole low-pass; `k` in (0, 1], larger is brighter.
struct LowPass {
  double y = 0;
  double operator()(double x, double k) { return y += k * (x - y); }
};

// exp(-t / tau) without libm: a per-sample factor compounded sample by sample.
struct Decay {
  double factor, value = 1;
  explicit Decay(double tauSeconds) : factor(1.0 - 1.0 / (tauSeconds * kRate)) {}
  double operator()() {
    double v = value;
    value *= factor;
    return v;
  }
};

// A short linear fade at both ends of one-shots, so none starts or ends with a step.
double Edges(int n, int count, int fadeSamples = 64) {
  double in = n < fadeSamples ? static_cast<double>(n) / fadeSamples : 1;
  int left = count - 1 - n;
  double out = left < fadeSamples ? static_cast<double>(left) / fadeSamples : 1;
  return in * out;
}

using Signal = std::vector<double>;

Signal Render(double seconds, const std::function<double(int n, double t)>& f) {
  int count = static_cast<int>(seconds * kRate);
  Signal s(static_cast<size_t>(count));
  for (int n = 0; n < count; n++) s[static_cast<size_t>(n)] = f(n, static_cast<double>(n) / kRate);
  return s;
}

std::vector<int16_t> ToPcm(const Signal& s, double peak) {
  double max = 0;
  for (double v : s) max = v > max ? v : (-v > max ? -v : max);
  double gain = max > 0 ? peak / max : 0;
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); i++) {
    double v = Floor(s[i] * gain * 32767.0 + 0.5);
    out[i] = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
  }
  return out;
}

// ---- The sounds.

Signal TapButton() {  // a soft click: a short high blip
  const int count = static_cast<int>(0.06 * kRate);
  Decay env(0.012);
  return Render(0.06, [&](int n, double t) {
    return (Sin01(900 * t) + 0.3 * Sin01(1800 * t)) * env() * Edges(n, count, 32);
  });
}

Signal EarnCoin() {  // a two-note chime, the second note over the first
  const int count = static_cast<int>(0.45 * kRate);
  Decay a(0.09), b(0.14);
  return Render(0.45, [&](int n, double t) {
    double v = (Sin01(1318.51 * t) + 0.25 * Sin01(2637.02 * t)) * a();
    if (t >= 0.07) v += 0.9 * (Sin01(1975.53 * t) + 0.25 * Sin01(3951.07 * t)) * b();
    return v * Edges(n, count);
  });
}

Signal Explosion() {  // a burst: noise darkening as it fades, over a low rumble
  const int count = static_cast<int>(0.9 * kRate);
  Noise noise(0xB00B5);
  LowPass lp, rumble;
  Decay env(0.22), low(0.35);
  return Render(0.9, [&](int n, double t) {
    double bright = 0.5 * (1.0 - t / 0.9) + 0.03;
    double x = noise.Next();
    double v = lp(x, bright) * env() + 1.6 * rumble(x, 0.01) * low() + 0.3 * Sin01(48 * t) * low.value;
    return v * Edges(n, count, 32);
  });
}

Signal Accident() {  // a crash: a thud and a clatter of metal
  const int count = static_cast<int>(0.6 * kRate);
  Noise noise(0xACC1);
  LowPass lp;
  Decay thud(0.08), clatter(0.15);
  return Render(0.6, [&](int n, double t) {
    double f = 110 - 60 * t;  // the thud sags
    double v = Sin01(f * t) * thud() + 0.5 * lp(noise.Next(), 0.35) * clatter();
    v += 0.15 * (Sin01(2310 * t) + Sin01(3170 * t)) * clatter.value;
    return v * Edges(n, count, 32);
  });
}

Signal Flag() {  // the flag spin: a rising whoosh with a bright tone on top
  const int count = static_cast<int>(0.55 * kRate);
  Noise noise(0xF1A6);
  LowPass lp;
  double phase = 0;
  return Render(0.55, [&](int n, double t) {
    double u = t / 0.55;
    double swell = u < 0.6 ? u / 0.6 : (1 - u) / 0.4;
    phase += (600 + 900 * u) / kRate;
    return (0.7 * lp(noise.Next(), 0.08 + 0.3 * u) * 4 + 0.35 * Sin01(phase)) * swell * Edges(n, count);
  });
}

Signal Piston() {  // a mechanical thump with a hiss of air
  const int count = static_cast<int>(0.35 * kRate);
  Noise noise(0x915);
  LowPass lp;
  Decay thump(0.05), hiss(0.1);
  return Render(0.35, [&](int n, double t) {
    double v = (Sin01(70 * t) + 0.4 * Sin01(140 * t)) * thump();
    double h = t > 0.02 ? 0.35 * (noise.Next() - lp(noise.Next(), 0.2)) * hiss() : 0;
    return (v + h) * Edges(n, count, 32);
  });
}

Signal Retry() {  // a quick rewind: a pitch that drops and comes back up
  const int count = static_cast<int>(0.28 * kRate);
  double phase = 0;
  return Render(0.28, [&](int n, double t) {
    double u = t / 0.28;
    double f = u < 0.5 ? 880 - 440 * (u * 2) : 440 + 660 * ((u - 0.5) * 2);
    phase += f / kRate;
    double square = Sin01(phase) + 0.33 * Sin01(3 * phase) + 0.2 * Sin01(5 * phase);
    return square * (1 - 0.5 * u) * Edges(n, count, 128);
  });
}

Signal Win() {  // a major arpeggio ending on a held chord
  const int count = static_cast<int>(1.2 * kRate);
  const double notes[] = {523.25, 659.25, 783.99, 1046.50};
  return Render(1.2, [&](int n, double t) {
    double v = 0;
    for (int i = 0; i < 4; i++) {
      double start = 0.12 * i;
      if (t < start) continue;
      double age = t - start;
      double env = age < 0.01 ? age / 0.01 : 1.0 / (1.0 + 6 * age);
      v += (Sin01(notes[i] * age) + 0.3 * Sin01(2 * notes[i] * age)) * env;
    }
    return v * Edges(n, count, 256);
  });
}

// A loop of `count` samples from a signal rendered longer: the part past the end is faded into the
// start, so the last sample leads into the first as it led into the one after it.
Signal MakeLoop(const Signal& s, int count) {
  int fade = static_cast<int>(s.size()) - count;
  Signal out(s.begin(), s.begin() + count);
  for (int n = 0; n < fade; n++) {
    double w = static_cast<double>(n) / fade;
    out[static_cast<size_t>(n)] = s[static_cast<size_t>(n)] * w + s[static_cast<size_t>(count + n)] * (1 - w);
  }
  return out;
}
constexpr double kLoopFade = 0.05;

// Engine hum, one second: `base` cycles of the firing pulse per second with harmonics, and a slow
// throb of `throb` cycles. Every rate is whole, so the second ends in phase with its start.
Signal Engine(int base, int throb, double roughness, uint32_t seed) {
  Noise noise(seed);
  LowPass lp;
  Signal s = Render(1.0 + kLoopFade, [&](int, double t) {
    double v = Sin01(base * t) + 0.6 * Sin01(2 * base * t) + 0.35 * Sin01(3 * base * t) + 0.2 * Sin01(4 * base * t) +
               0.1 * Sin01(6 * base * t);
    double am = 0.8 + 0.2 * Sin01(throb * t);
    return v * am + roughness * lp(noise.Next(), 0.05);
  });
  return MakeLoop(s, kRate);
}

Signal BikeIdle() { return Engine(32, 4, 0.6, 0x1D1E); }
Signal BikeMove() { return Engine(58, 9, 1.0, 0x3073); }

Signal Draw() {  // a pen scratching paper: filtered noise in strokes, 8 per second, as a loop
  Noise noise(0xD4A3);
  LowPass lo, hi;
  Signal s = Render(1.0 + kLoopFade, [&](int, double t) {
    double x = noise.Next();
    double band = lo(x, 0.5) - hi(x, 0.08);  // keep the middle of the spectrum
    double stroke = 0.55 + 0.45 * Sin01(8 * t);
    double grain = 0.8 + 0.2 * Sin01(40 * t);
    return band * stroke * grain;
  });
  return MakeLoop(s, kRate);
}

struct Sound {
  const char* file;
  Signal (*make)();
  double peak;
};

const Sound kSounds[] = {
    {"accident.wav", Accident, 0.8},   {"draw.wav", Draw, 0.5},        {"earn_coin.wav", EarnCoin, 0.7},
    {"explosion.wav", Explosion, 0.9}, {"flag.wav", Flag, 0.7},        {"piston.wav", Piston, 0.8},
    {"retry.wav", Retry, 0.6},         {"tap_button.wav", TapButton, 0.6}, {"win.wav", Win, 0.7},
    {"bike_idle.wav", BikeIdle, 0.5},  {"bike_move.wav", BikeMove, 0.6},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen OUTPUT_DIR\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const Sound& s : kSounds) {
    std::string wav = engine::EncodeWav(ToPcm(s.make(), s.peak), 1, kRate);
    std::ofstream out(dir / s.file, std::ios::binary | std::ios::trunc);
    out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    if (!out) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", (dir / s.file).string().c_str());
      return 1;
    }
  }
  return 0;
}
