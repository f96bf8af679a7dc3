#pragma once
// Sound tests: an empty runtime, the silent backend, and a preferences store of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/audio/audio_system.h"
#include "platform/runtime/app_options.h"
#include "platform/store/prefs.h"
#include "sound/sound_manager.h"
#include "support/runtime_fixture.h"

namespace soundtest {

class SoundTest : public testsupport::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("inkbike_sound_" + std::to_string(getpid()) + "_" + std::to_string(n++));
    std::filesystem::create_directories(dir_);
    engine::Options().dataDir = dir_ / "data";
    engine::PlayerPrefs::Reload();
    engine::AudioSystem::Get().UseBackend(engine::MakeNullAudioBackend());
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    engine::Options().dataDir.clear();
    engine::PlayerPrefs::Reload();
    std::filesystem::remove_all(dir_);
  }

  // A one-second-per-`seconds` clip at 1 kHz: small and with an exact length.
  static Parlow::Sound::Clip MakeClip(const std::string& name, float seconds) {
    return engine::AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 100), 1,
                                          1000);
  }
  static void FramesOf(double seconds, int n) { engine::Runtime::Get().StepFrames(n, seconds); }

  std::filesystem::path dir_;
};

}  // namespace soundtest
