/*
 * Covers the audio path from WAV bytes to sounding voices: clips are decoded or made from samples,
 * an AudioSource starts them as voices, and a backend plays them. The source tests run on the null
 * backend, where time passes by stepping frames of 1/60 s, so positions can be checked without a
 * device. Other tests run the real mixer and the choice between the two. The audio system is
 * shared by the whole process, so a test that swaps its backend affects the ones after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/log.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

// Makes a rising ramp that repeats after 20 samples. The sample count is seconds x frequency, so
// 0.5 s at 1000 Hz gives 500 samples and a length the timing tests can rely on.
std::shared_ptr<AudioClip> Tone(float seconds, int frequency = 1000) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * static_cast<float>(frequency)));
  for (size_t i = 0; i < s.size(); i++) s[i] = static_cast<int16_t>((i % 20) * 1000 - 10000);
  return AudioClip::FromSamples("tone", std::move(s), 1, frequency);
}

TEST(AudioClipWav, RoundTripsSixteenBitPcmAndReadsEightBit) {
  std::vector<int16_t> stereo = {0, -32768, 32767, 12345, -1, 7};
  std::string error;
  auto clip = AudioClip::FromWav(EncodeWav(stereo, 2, 22050), "x", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples(), stereo);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frames(), 3);
  EXPECT_EQ(clip->frequency(), 22050);

  // An 8-bit file, with an odd-sized extra chunk before the data (chunks pad to even sizes).
  std::string wav = EncodeWav({0, 0}, 1, 8000);
  // The encoder's header is 44 bytes long: the format fields end at 36, where the 8-byte header of
  // the data chunk begins.
  wav[34] = 8;                                           // bits per sample
  // Eight-bit WAV samples are unsigned with silence at 0x80, so these two bytes decode to 0 and
  // 127 x 256. The length is passed explicitly here and below because some of the literals contain
  // zero bytes.
  std::string data = wav.substr(36, 8) + std::string("\x80\xff", 2);
  data[4] = 2;                                           // data size: two 8-bit samples
  // The stated size is 3, while the chunk takes 4 bytes after its header. A reader that forgets
  // the padding byte would look for the data chunk one byte too early.
  std::string extra = std::string("LIST") + std::string("\x03\0\0\0", 4) + "abc" + std::string(1, '\0');
  std::string eight = wav.substr(0, 36) + extra + data;
  clip = AudioClip::FromWav(eight, "y", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples(), (std::vector<int16_t>{0, 127 * 256}));
}

TEST(AudioClipWav, RejectsMalformedFilesWithAReason) {
  std::string good = EncodeWav({1, 2, 3, 4}, 1, 44100);
  // Overwrites bytes in a copy of the good file without changing its length, so each such case has
  // a single wrong field: 8 is the form type, 20 the format tag, 22 the channels, 34 the bits per
  // sample and 40 the data size.
  auto with = [&](size_t at, std::string bytes) {
    std::string w = good;
    w.replace(at, bytes.size(), bytes);
    return w;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "RIFF"},
      {"not wave", with(8, "AVI "), "RIFF"},
      {"float samples", with(20, std::string("\x03\0", 2)), "not integer PCM"},
      {"six channels", with(22, std::string("\x06\0", 2)), "unsupported"},
      {"24 bits", with(34, std::string("\x18\0", 2)), "unsupported"},
      {"lying data size", with(40, std::string("\xff\xff\0\0", 4)), "past the end"},
      {"cut in the header", good.substr(0, 30), "past the end"},
      {"data first", good.substr(0, 12) + good.substr(36), "before the format chunk"},
      {"no data chunk", good.substr(0, 36), "no data chunk"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::FromWav(c.bytes, "bad", error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  // Three samples cannot be split into whole frames of two channels.
  EXPECT_FALSE(AudioClip::FromSamples("odd", {1, 2, 3}, 2, 44100));
}

class AudioSourceTest : public testsupport::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Replaces the backend for each test, before the source exists, so voices of an earlier test
    // do not count in ActiveVoices.
    AudioSystem::Get().UseBackend(MakeNullAudioBackend());
    source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  }
  AudioSource* source = nullptr;
};

// The clip lasts 30 frames: at 29 the position is 0.483 s and it still plays, one more reaches the
// end. Looped, 45 frames are 0.75 s, which wraps to 0.25 s.
TEST_F(AudioSourceTest, ClipStopsPlayingWhenItsLengthHasPassedUnlessLooped) {
  source->SetClip(Tone(0.5f));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Frames(29);  // 29/60 s < 0.5 s
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 29.0 / 60, 1e-4);
  Frames(1);
  EXPECT_FALSE(source->isPlaying());

  source->SetLoop(true);
  source->Play();
  Frames(45);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.25, 1e-3);  // wrapped past the end
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPlayRestartsFromTheBeginning) {
  source->SetClip(Tone(1));
  source->Play();
  Frames(30);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // Two seconds pass, longer than the clip; had the position kept running, the clip would be over.
  Frames(120);
  EXPECT_NEAR(source->time(), 0.5, 1e-4);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  Frames(15);
  EXPECT_NEAR(source->time(), 0.75, 1e-4);
  source->Play();
  EXPECT_NEAR(source->time(), 0, 1e-6);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

// At 12 frames the 0.1 s sound has run out and the 0.3 s one, which needs 18, has not. Stop ends
// the clip and the remaining one-shot together.
TEST_F(AudioSourceTest, OneShotsLayerOverTheClipAndEndOnTheirOwn) {
  source->SetClip(Tone(1));
  source->Play();
  VoiceId a = source->PlayOneShot(Tone(0.1f));
  VoiceId b = source->PlayOneShot(Tone(0.3f), 0.5f);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, a);
  EXPECT_TRUE(source->isPlaying());
  Frames(12);  // 0.2 s
  EXPECT_FALSE(source->IsPlayingOneShot(a));
  EXPECT_TRUE(source->IsPlayingOneShot(b));
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlayingOneShot(b));
}

TEST_F(AudioSourceTest, DisabledSourceDoesNotPlayAndDisablingStopsIt) {
  source->SetClip(Tone(1));
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  LogCapture log;
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning, "disabled audio source"), 1);
  source->SetEnabled(true);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Destroy(&source->gameObject());
  // One frame is stepped between Destroy and the count, so the destruction has taken effect by
  // then.
  Frames(1);
  EXPECT_EQ(AudioSystem::Get().backend().ActiveVoices(), 0);
}

// The forwarding backend plays through the null one but answers that it applies no property. The
// source must keep the values for its getters and log one line per property, however often the
// property changes.
TEST_F(AudioSourceTest, PropertiesABackendCannotApplyAreKeptAndReportedOnce) {
  // A backend that applies nothing beyond volume, pan and loop, as the desktop mixer.
  struct Limited : AudioBackend {
    std::unique_ptr<AudioBackend> inner = MakeNullAudioBackend();
    const char* Name() const override { return "limited"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& c, const VoiceSettings& s) override { return inner->Start(c, s); }
    void Apply(VoiceId v, const VoiceSettings& s) override { inner->Apply(v, s); }
    void Stop(VoiceId v) override { inner->Stop(v); }
    void Pause(VoiceId v) override { inner->Pause(v); }
    void Resume(VoiceId v) override { inner->Resume(v); }
    bool IsActive(VoiceId v) const override { return inner->IsActive(v); }
    bool IsPaused(VoiceId v) const override { return inner->IsPaused(v); }
    double Position(VoiceId v) const override { return inner->Position(v); }
    // Makes the source report a property set to something other than its default.
    bool Applies(AudioProperty) const override { return false; }
    int ActiveVoices() const override { return inner->ActiveVoices(); }
  };
  AudioSystem::Get().UseBackend(std::make_unique<Limited>());
  LogCapture log;
  source->SetPitch(1);  // the default needs no report
  source->SetPitch(2);
  source->SetPitch(0.5f);
  source->SetSpread(90);
  EXPECT_EQ(source->pitch(), 0.5f);
  EXPECT_EQ(source->spread(), 90);
  EXPECT_EQ(log.Count(LogLevel::Info, "pitch is kept on the source but not applied by the limited backend"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "spread is kept"), 1);
}

// The desktop backend, on SDL's dummy audio driver when no device is there.
TEST(MixerBackend, EveryVoiceHasAChannelOfItsOwn) {
  // The last argument 0 keeps a driver that the environment already names.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  auto mixer = MakeMixerAudioBackend(error);
  if (!mixer) GTEST_SKIP() << "no audio output: " << error;
  auto loop = Tone(1, 44100);
  // Looping voices cannot run out during the checks, so the count changes only through Start and
  // Stop.
  VoiceSettings looping{0.5f, -0.5f, true};
  std::vector<VoiceId> voices;
  for (int i = 0; i < 40; i++) voices.push_back(mixer->Start(loop, looping));  // more than the first 32 channels
  for (VoiceId v : voices) EXPECT_TRUE(mixer->IsActive(v));
  EXPECT_EQ(mixer->ActiveVoices(), 40);
  mixer->Stop(voices[3]);
  VoiceId again = mixer->Start(loop, looping);  // takes the freed channel, cuts nobody off
  EXPECT_FALSE(mixer->IsActive(voices[3]));
  EXPECT_TRUE(mixer->IsActive(again));
  EXPECT_EQ(mixer->ActiveVoices(), 40);
  // A paused voice still counts as active, so it keeps its channel.
  mixer->Pause(again);
  EXPECT_TRUE(mixer->IsPaused(again));
  EXPECT_TRUE(mixer->IsActive(again));
  // 0 is the id that stands for no voice.
  EXPECT_EQ(mixer->Start(nullptr, looping), 0u);
}

}  // namespace

namespace {

TEST(AudioSystemChoice, HeadlessAndMutedRunsAreSilentAndAMissingDeviceFallsBackWithOneLine) {
  // The loop below changes process-wide options. Its checks do not abort the test, so the
  // restoring lines at the end are reached even after a mismatch.
  AppOptions saved = Options();
  struct Case {
    bool headless, mute;
    const char* driver;
    const char* backend;
    int lines;
  } cases[] = {
      {true, false, "dummy", "null", 0},
      {false, true, "dummy", "null", 0},
      {false, false, "dummy", "SDL2_mixer", 0},
      {false, false, "no_such_audio_driver", "null", 1},
  };
  for (const Case& c : cases) {
    Options().headless = c.headless;
    Options().mute = c.mute;
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    LogCapture log;
    // Clearing the backend makes the next backend() call choose again from the options and the
    // driver set above.
    AudioSystem::Get().UseBackend(nullptr);
    EXPECT_STREQ(AudioSystem::Get().backend().Name(), c.backend) << c.driver;
    // A second call must reuse the choice; choosing again would log the missing device twice.
    AudioSystem::Get().backend();
    EXPECT_EQ(log.Count(LogLevel::Warning, "Audio: no audio device"), c.lines) << c.driver;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Options() = saved;
  AudioSystem::Get().UseBackend(MakeNullAudioBackend());
}

}  // namespace
