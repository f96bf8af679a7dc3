// Synthesises the game's sounds as 16-bit PCM WAV files, 44.1 kHz mono.
//
//   soundgen OUTPUT_DIR
//
// The output is the same on every run and every machine: no libm calls, no library random
// distributions, only IEEE arithmetic on doubles (built without contraction) and a fixed-seed
// xorshift noise source. Loops hold a whole number of cycles of every partial and of every
// modulation, so they repeat without a click.
//
// One-shots are levelled to one loudness; the engine loops are checked to be audible on small
// speakers (fundamental and share of energy above 200 Hz). A sound that fails makes the run fail,
// which fails the check that the committed sounds are the generator's output. --report prints the
// measures of every sound.
#include <cmath>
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

// Square root by Newton's method: exact enough for a gain, and the same on every machine.
double Sqrt(double x) {
  if (x <= 0) return 0;
  double r = x > 1 ? x : 1;
  for (int i = 0; i < 200; i++) {
    double next = 0.5 * (r + x / r);
    if (next >= r) break;
    r = next;
  }
  return r;
}

double Peak(const Signal& s) {
  double max = 0;
  for (double v : s) max = v > max ? v : (-v > max ? -v : max);
  return max;
}

double Rms(const Signal& s) {
  double sum = 0;
  for (double v : s) sum += v * v;
  return s.empty() ? 0 : Sqrt(sum / static_cast<double>(s.size()));
}

std::vector<int16_t> ToPcm(const Signal& s, double gain) {
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); i++) {
    double v = Floor(s[i] * gain * 32767.0 + 0.5);
    out[i] = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
  }
  return out;
}

// ---- Measures of a clip as it is written.

Signal FromPcm(const std::vector<int16_t>& pcm) {
  Signal s(pcm.size());
  for (size_t i = 0; i < pcm.size(); i++) s[i] = pcm[i] / 32768.0;
  return s;
}

// Power of the 1 Hz bins 0 .. `hz` of a one-second loop (bin k of a kRate-sample DFT is k Hz),
// counting each bin above 0 with its negative twin: by Parseval, the share of the loop's energy
// at those frequencies follows from it.
std::vector<double> BinPower(const Signal& s, int hz) {
  std::vector<double> power(static_cast<size_t>(hz) + 1);
  const auto n = static_cast<int64_t>(s.size());
  for (int k = 0; k <= hz; k++) {
    double re = 0, im = 0;
    for (int64_t i = 0; i < n; i++) {
      double turn = static_cast<double>((k * i) % n) / static_cast<double>(n);
      re += s[static_cast<size_t>(i)] * Sin01(turn + 0.25);
      im -= s[static_cast<size_t>(i)] * Sin01(turn);
    }
    power[static_cast<size_t>(k)] = (re * re + im * im) / static_cast<double>(n) * (k == 0 ? 1 : 2);
  }
  return power;
}

struct LoopMeasure {
  double shareAbove200 = 0;  // of the energy
  int fundamental = 0;       // Hz, the strongest bin from 60 to 160 Hz
};

LoopMeasure MeasureLoop(const Signal& s) {
  std::vector<double> power = BinPower(s, 200);
  double total = 0, low = 0;
  for (double v : s) total += v * v;
  for (double p : power) low += p;
  LoopMeasure m;
  m.shareAbove200 = total > 0 ? 1.0 - low / total : 0;
  for (int k = 60; k <= 160; k++)
    if (power[static_cast<size_t>(k)] > power[static_cast<size_t>(m.fundamental)]) m.fundamental = k;
  return m;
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

// An engine at idle or on the move, one second as a loop: the firing pulse of `base` cycles per
// second as a band of cosine harmonics (they add up to a pulse at each firing) up to `top` Hz, shaped
// by an exhaust resonance around `resonance` Hz so that most of the energy lies where small speakers
// play it; a little irregularity from firing to firing (strength and timing, from a fixed seed), a
// slow throb of `throb` cycles, and a rasp of noise after each firing. Every rate and every wobble
// is whole per second, so the pulse train ends in phase with its start.
Signal Engine(int base, int throb, double top, double resonance, double rasp, uint32_t seed) {
  Noise noise(seed);
  LowPass body, air;
  // Firing strengths, one per cycle of the second, repeating with it.
  std::vector<double> strength(static_cast<size_t>(base));
  for (double& v : strength) v = 1.0 + 0.22 * noise.Next();
  // Harmonic weights: a pulse spectrum falling slowly, lifted around the resonance.
  std::vector<double> weight;
  for (int k = 1; k * base <= top; k++) {
    double f = k * base;
    double lift = 1.0 + 2.5 / (1.0 + ((f - resonance) / (0.6 * resonance)) * ((f - resonance) / (0.6 * resonance)));
    double w = lift / (1.0 + 0.25 * k);
    weight.push_back(k == 1 ? 1.3 * w : w);
  }
  // Timing wobble: whole-hertz modulators, a fraction of a cycle deep.
  const double wobble[][2] = {{3, 0.02}, {7, 0.012}, {13, 0.008}};
  Signal s = Render(1.0 + kLoopFade, [&](int, double t) {
    double phase = base * t;
    for (const auto& w : wobble) phase += w[1] * Sin01(w[0] * t);
    double cycle = Floor(phase);
    double within = phase - cycle;
    auto index = static_cast<int64_t>(cycle) % base;
    if (index < 0) index += base;
    double from = strength[static_cast<size_t>(index)];
    double to = strength[static_cast<size_t>((index + 1) % base)];
    double ease = 0.5 - 0.5 * Sin01(within / 2 + 0.25);  // 0 to 1 over the cycle, smoothly
    double v = 0;
    for (size_t k = 0; k < weight.size(); k++) v += weight[k] * Sin01(static_cast<double>(k + 1) * phase + 0.25);
    v *= from + (to - from) * ease;
    // The rasp: bright noise that dies away through each cycle.
    double x = noise.Next();
    double bright = x - air(x, 0.12);
    double fade = 1.0 - within;
    v += rasp * body(bright, 0.6) * fade * fade * fade;
    return v * (0.85 + 0.15 * Sin01(throb * t));
  });
  return MakeLoop(s, kRate);
}

Signal BikeIdle() { return Engine(84, 3, 1600, 420, 1.2, 0x1D1E); }
Signal BikeMove() { return Engine(112, 7, 2000, 650, 1.8, 0x3073); }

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

// How a sound is levelled: one-shots to one loudness (RMS at full row volume), so that none stands
// out of the others; loops, which play under them, by their peak.
enum class Level { Rms, Peak };
// Which loops are engines: they must be heard on small speakers.
enum class Kind { OneShot, Loop, Engine };

struct Sound {
  const char* file;
  Signal (*make)();
  Kind kind;
  Level level;
  double value;  // the RMS or the peak, of full scale
};

constexpr double kOneShotRms = 0.1259;  // -18 dB of full scale
constexpr double kPeakCeiling = 0.97;   // a levelled one-shot louder than this would clip

const Sound kSounds[] = {
    {"accident.wav", Accident, Kind::OneShot, Level::Rms, kOneShotRms},
    {"draw.wav", Draw, Kind::Loop, Level::Peak, 0.5},
    {"earn_coin.wav", EarnCoin, Kind::OneShot, Level::Rms, kOneShotRms},
    {"explosion.wav", Explosion, Kind::OneShot, Level::Rms, kOneShotRms},
    {"flag.wav", Flag, Kind::OneShot, Level::Rms, kOneShotRms},
    {"piston.wav", Piston, Kind::OneShot, Level::Rms, kOneShotRms},
    {"retry.wav", Retry, Kind::OneShot, Level::Rms, kOneShotRms},
    {"tap_button.wav", TapButton, Kind::OneShot, Level::Rms, kOneShotRms},
    {"win.wav", Win, Kind::OneShot, Level::Rms, kOneShotRms},
    {"bike_idle.wav", BikeIdle, Kind::Engine, Level::Peak, 0.75},
    {"bike_move.wav", BikeMove, Kind::Engine, Level::Peak, 0.78},
};

// An engine loop's fundamental lies in the range a player hears as a small engine, and at least
// half of its energy above 200 Hz, where phone and laptop speakers still play.
constexpr int kEngineLowest = 80, kEngineHighest = 120;
constexpr double kEngineShareAbove200 = 0.5;

}  // namespace

int main(int argc, char** argv) {
  bool report = argc == 3 && std::string(argv[1]) == "--report";
  // A folder named like an option (--help, a lone --report) is a mistyped option, not a place to write.
  if ((argc != 2 && !report) || argv[argc - 1][0] == '-') {
    std::fprintf(stderr, "usage: soundgen [--report] OUTPUT_DIR\n");
    return 2;
  }
  std::filesystem::path dir = argv[argc - 1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int failures = 0;
  std::vector<int> engineFundamentals;
  for (const Sound& s : kSounds) {
    Signal signal = s.make();
    double gain = 0;
    if (s.level == Level::Rms) {
      double rms = Rms(signal);
      gain = rms > 0 ? s.value / rms : 0;
      if (Peak(signal) * gain > kPeakCeiling) {
        std::fprintf(stderr, "soundgen: %s would clip at its loudness\n", s.file);
        failures++;
      }
    } else {
      double peak = Peak(signal);
      gain = peak > 0 ? s.value / peak : 0;
    }
    std::vector<int16_t> pcm = ToPcm(signal, gain);
    Signal written = FromPcm(pcm);
    LoopMeasure m;
    if (s.kind != Kind::OneShot) m = MeasureLoop(written);
    if (s.kind == Kind::Engine) {
      engineFundamentals.push_back(m.fundamental);
      if (m.fundamental < kEngineLowest || m.fundamental > kEngineHighest || m.shareAbove200 < kEngineShareAbove200) {
        std::fprintf(stderr,
                     "soundgen: %s runs at %d Hz with %.0f%% of its energy above 200 Hz; an engine needs "
                     "%d to %d Hz and at least %.0f%%\n",
                     s.file, m.fundamental, 100 * m.shareAbove200, kEngineLowest, kEngineHighest,
                     100 * kEngineShareAbove200);
        failures++;
      }
    }
    if (report) {
      std::printf("%-15s %5.2f s  rms %6.1f dB  peak %5.2f", s.file, static_cast<double>(pcm.size()) / kRate,
                  20 * std::log10(Rms(written) + 1e-12), Peak(written));
      if (s.kind != Kind::OneShot) std::printf("  above 200 Hz %3.0f%%", 100 * m.shareAbove200);
      if (s.kind == Kind::Engine) std::printf("  fundamental %d Hz", m.fundamental);
      std::printf("\n");
    }
    std::string wav = engine::EncodeWav(pcm, 1, kRate);
    std::ofstream out(dir / s.file, std::ios::binary | std::ios::trunc);
    out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    if (!out) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", (dir / s.file).string().c_str());
      return 1;
    }
  }
  // The bike sounds faster on the move than at idle.
  if (engineFundamentals.size() == 2 && !(engineFundamentals[1] > engineFundamentals[0])) {
    std::fprintf(stderr, "soundgen: the moving engine must run faster than the idle one\n");
    failures++;
  }
  return failures ? 1 : 0;
}
