// The shipped sound table and clips: every name plays something, and loops repeat without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/sound_data.h"
#include "platform/audio/audio_clip.h"
#include "support/runtime_fixture.h"

using namespace engine;
using namespace Parlow::Sound;

namespace {

class SoundContent : public testsupport::RuntimeTest {};

TEST_F(SoundContent, EveryNameHasARowWithAShortClip) {
  auto table = Resources::Load<SoundData>("Configuration/SoundData");
  ASSERT_TRUE(table);
  for (auto& [name, value] : EnumTraits<SoundName>::Values()) {
    auto row = std::find_if(table->soundElements.begin(), table->soundElements.end(),
                            [&](const SoundElement& e) { return static_cast<int64_t>(e.soundName) == value; });
    ASSERT_NE(row, table->soundElements.end()) << name;
    ASSERT_TRUE(row->clip) << name;
    EXPECT_EQ(row->clip->frequency(), 44100) << name;
    EXPECT_EQ(row->clip->channels(), 1) << name;
    EXPECT_GT(row->clip->length(), 0.03f) << name;
    EXPECT_LE(row->clip->length(), 2.0f) << name;
    // Rows of type Sound play once: a looping row must be music to loop.
    if (row->loop) {
      EXPECT_EQ(row->audioType, AudioType::Music) << name;
    }
  }
}

TEST_F(SoundContent, LoopsJoinEndToStartLikeAnyTwoNeighbouringSamples) {
  auto table = Resources::Load<SoundData>("Configuration/SoundData");
  ASSERT_TRUE(table);
  int loops = 0;
  for (const SoundElement& row : table->soundElements) {
    if (!row.loop || !row.clip) continue;
    loops++;
    const auto& s = row.clip->samples();
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); i++) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    int typical = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(s.front() - s.back()), typical) << row.clip->name();
  }
  EXPECT_GE(loops, 3);  // the bike's two engine sounds and the pen
}

// No one-shot stands out of the others: their loudness (RMS at the row's volume) lies within 3 dB.
// The engine loops' band is checked where they are made (the soundgen check).
TEST_F(SoundContent, OneShotsPlayWithinThreeDecibelsOfEachOther) {
  auto table = Resources::Load<SoundData>("Configuration/SoundData");
  ASSERT_TRUE(table);
  double loudest = -1e9, quietest = 1e9;
  std::string loudestName, quietestName;
  for (const SoundElement& row : table->soundElements) {
    if (row.loop || !row.clip) continue;
    double sum = 0;
    for (int16_t v : row.clip->samples()) sum += (v / 32768.0) * (v / 32768.0);
    double rms = std::sqrt(sum / static_cast<double>(row.clip->samples().size())) * row.volume;
    double db = 20 * std::log10(rms);
    if (db > loudest) loudest = db, loudestName = row.clip->name();
    if (db < quietest) quietest = db, quietestName = row.clip->name();
  }
  EXPECT_LE(loudest - quietest, 3.0) << loudestName << " plays at " << loudest << " dB, " << quietestName << " at "
                                     << quietest << " dB";
}

}  // namespace
