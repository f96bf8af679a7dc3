/*
 * Checks how BaseLevel carries experience from level to level and which events it raises on the
 * way. A small subclass makes the requirement settable, and the fixture subscribes to the gain,
 * up, down and change events and writes each as a line of text into one shared list. Comparing
 * that list therefore checks the order of events as well as their values. Most tests set a state
 * with Start, change it, and then compare the level, the experience and the list, which is cleared
 * between steps that are checked separately.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "model/base_level.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/object.h"
#include "support/runtime_fixture.h"

// Every level needs 100, except where a test sets its own table; records what the carry asks for.
class FlatLevel : public BaseLevel {
  ENGINE_COMPONENT(FlatLevel)
 public:
  std::vector<int32_t> asked;
  int32_t perLevel = 100;
  int32_t GetExpRequiredForLevel(int32_t level) override {
    asked.push_back(level);
    return perLevel;
  }
  // Writes the state directly, so it raises no events and checks no bounds. The requirement is
  // fetched with the perLevel of that moment and kept, so a later change to perLevel affects just
  // the levels asked for afterwards. `asked` is cleared last to leave out this call's own query.
  void Start(int32_t level, int32_t exp, int32_t min = 0, int32_t max = 100) {
    _Level = level;
    _expCurrent = exp;
    _LevelMin = min;
    _LevelMax = max;
    _expRequired = GetExpRequiredForLevel(level);
    asked.clear();
  }
};
ENGINE_DEFINE_COMPONENT(FlatLevel, BaseLevel)

namespace {

class BaseLevelTest : public testsupport::RuntimeTest {
 protected:
  FlatLevel* level = nullptr;
  std::vector<std::string> events;

  void SetUp() override {
    RuntimeTest::SetUp();
    level = engine::GameObject::Create("Hero")->AddComponent<FlatLevel>();
    level->OnEntityExpGain.Add([this](BaseLevel*, const ExpGainEventArgs& e) {
      events.push_back("gain " + std::to_string(e.ExpGained()));
    });
    // The returned lambda keeps the `what` pointer itself, which is fine for the string literals
    // passed below, as they live as long as the program.
    auto record = [this](const char* what) {
      return [this, what](BaseLevel*, const LevelChangeEventArgs& e) {
        events.push_back(std::string(what) + " " + std::to_string(e.NewLevel()) + " from " +
                         std::to_string(e.OldLevel()));
      };
    };
    level->OnEntityLevelUp.Add(record("up"));
    level->OnEntityLevelDown.Add(record("down"));
    level->OnEntityLevelChange.Add(record("change"));
  }
};

using Events = std::vector<std::string>;

TEST_F(BaseLevelTest, CreationAsksForTheStartingLevelsRequirement) {
  // Start is not called here because it would clear the query made while the component was
  // created.
  EXPECT_EQ(level->asked, std::vector<int32_t>{0});
  EXPECT_EQ(level->ExpRequired(), 100);
  EXPECT_EQ(level->LevelMax(), 100);
}

TEST_F(BaseLevelTest, GainCarriesOverSeveralLevels) {
  level->Start(1, 50);
  // 50 + 280 = 330; levels 1, 2 and 3 take 100 each, which leaves 30 at level 4.
  level->ModifyExp(280);
  EXPECT_EQ(level->Level(), 4);
  EXPECT_EQ(level->ExpCurrent(), 30);
  EXPECT_EQ(events, (Events{"gain 280", "up 2 from 1", "up 3 from 2", "up 4 from 3", "change 4 from 1"}));
}

TEST_F(BaseLevelTest, LossCarriesBackDownWithTheLowerLevelsRequirement) {
  level->Start(3, 20);
  level->perLevel = 100;
  // 20 - 250 = -230; three steps down give back 100 each, which leaves 70 at level 0.
  level->ModifyExp(-250);
  EXPECT_EQ(level->Level(), 0);
  EXPECT_EQ(level->ExpCurrent(), 70);
  EXPECT_EQ(events, (Events{"gain -250", "down 2 from 3", "down 1 from 2", "down 0 from 1", "change 0 from 3"}));
}

// A step at a bound is held there and still raises its step event; the level change follows only
// when the level moved.
TEST_F(BaseLevelTest, StepsHeldAtABoundStillRaiseTheirStepEvent) {
  // Experience left over at a bound is dropped: at the maximum it ends at the requirement, at the
  // minimum at 0. From level 99 with 1000, the step to 100 leaves 900, and the next step is held
  // and sets 100.
  struct Case {
    const char* what;
    int32_t level, exp, amount;
    int32_t endLevel, endExp;
    Events events;
  };
  const Case cases[] = {
      {"gain at the maximum", 100, 10, 90, 100, 100, {"gain 90", "up 100 from 100"}},
      {"gain past the maximum", 99, 0, 1000, 100, 100,
       {"gain 1000", "up 100 from 99", "up 100 from 100", "change 100 from 99"}},
      {"loss at the minimum", 0, 10, -50, 0, 0, {"gain -50", "down 0 from 0"}},
      {"loss past the minimum", 1, 10, -500, 0, 0, {"gain -500", "down 0 from 1", "down 0 from 0", "change 0 from 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    level->Start(c.level, c.exp);
    level->ModifyExp(c.amount);
    EXPECT_EQ(level->Level(), c.endLevel);
    EXPECT_EQ(level->ExpCurrent(), c.endExp);
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(BaseLevelTest, LossAtTheMinimumStillAsksForTheLevelBelow) {
  level->Start(0, 10);
  level->ModifyExp(-50);
  // The level below is asked for before the bound is applied, so an override of
  // GetExpRequiredForLevel must cope with one less than the minimum.
  EXPECT_EQ(level->asked, (std::vector<int32_t>{-1, 0}));
}

TEST_F(BaseLevelTest, SetLevelClearsTheExperienceAndIsNotClamped) {
  level->Start(2, 40);
  level->SetLevel(5);
  EXPECT_EQ(events, (Events{"gain -40", "change 5 from 2"}));
  EXPECT_EQ(level->ExpCurrent(), 0);

  events.clear();
  level->SetLevel(150, false);
  EXPECT_EQ(level->Level(), 150);
  EXPECT_EQ(events, Events{"change 150 from 5"});
  events.clear();
  // The step is capped from 150 to 100, so the level falls although the event raised is "up".
  level->IncreaseCurrentLevel();  // the next step caps it
  EXPECT_EQ(level->Level(), 100);
  EXPECT_EQ(level->ExpCurrent(), 100);
  EXPECT_EQ(events, (Events{"up 100 from 150", "change 100 from 150"}));
}

TEST_F(BaseLevelTest, SetCurrentExpReportsTheDifferenceAndCarries) {
  level->Start(1, 30);
  level->SetCurrentExp(30);
  EXPECT_EQ(events, Events{"gain 0"});
  events.clear();
  // 130 - 30 is reported as a gain of 100; then 130 passes the requirement and carries 30 into
  // level 2.
  level->SetCurrentExp(130);
  EXPECT_EQ(level->Level(), 2);
  EXPECT_EQ(level->ExpCurrent(), 30);
  EXPECT_EQ(events, (Events{"gain 100", "up 2 from 1", "change 2 from 1"}));
}

TEST_F(BaseLevelTest, SingleStepsRaiseTheirEventsWithoutCarry) {
  level->Start(5, 500);
  level->IncreaseCurrentLevel();
  level->DecreaseCurrentLevel();
  EXPECT_EQ(level->ExpCurrent(), 500);
  EXPECT_EQ(events, (Events{"up 6 from 5", "change 6 from 5", "down 5 from 6", "change 5 from 6"}));
}

TEST_F(BaseLevelTest, ExperienceWrapsAsThirtyTwoBitIntegers) {
  level->Start(1, std::numeric_limits<int32_t>::max(), 0, 3);
  level->perLevel = std::numeric_limits<int32_t>::max();
  // The lowest integer plus the new requirement, the largest one, is -1. That is still negative at
  // level 0, so a second step follows and is held there.
  level->ModifyExp(1);  // wraps to the lowest integer: a loss that goes down to the minimum
  EXPECT_EQ(level->Level(), 0);
  EXPECT_EQ(level->ExpCurrent(), 0);
  EXPECT_EQ(events, (Events{"gain 1", "down 0 from 1", "down 0 from 0", "change 0 from 1"}));
}

}  // namespace
