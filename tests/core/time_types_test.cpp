/*
 * Checks the calendar value type, its differences and comparisons, and the countdown timer. The
 * value type stores plain fields without validating them, so the tests cover what happens when
 * those fields form no date: some calls fall back to the current time, others throw. JSON output
 * is compared as exact text, which fixes both the field names and their order.
 */
#include <gtest/gtest.h>

#include "core/time_in_game.h"
#include "platform/store/json_utility.h"

namespace {

TEST(TimeInGame, ConstructorsAndFallbackToNow) {
  TimeInGame largest;
  EXPECT_EQ(largest.GetDateTime().ToString(), "9999-12-31 23:59:59");
  // The cast selects the constructor that takes a pointer; a null one gives all zeros, not the
  // largest date of the default constructor.
  TimeInGame zeros(static_cast<const TimeInGame*>(nullptr));
  EXPECT_EQ(engine::JsonUtility::ToJson(zeros),
            R"({"Day":0,"Month":0,"Year":0,"Minutes":0,"Hours":0,"Second":0})");
  int year = DateTime::Now().year;
  EXPECT_EQ(zeros.GetDateTime().year, year) << "not a date: the current local time";
  EXPECT_EQ(TimeInGame(2024, 2, 30, 0, 0, 0).GetDateTime().year, year);
  TimeInGame march(2024, 3, 5, 14, 7, 9);
  EXPECT_EQ(march.ToString(), "5/3/2024");
  EXPECT_EQ(engine::JsonUtility::ToJson(march),
            R"({"Day":5,"Month":3,"Year":2024,"Minutes":7,"Hours":14,"Second":9})");
  TimeInGame copy(&march);
  EXPECT_EQ(copy.GetDateTime().ToString(), "2024-03-05 14:07:09");
  copy.SetTime(1, 2, 2023, 4, 5, 6);  // field order: day, month, year, minutes, hours, second
  EXPECT_EQ(copy.GetDateTime().ToString(), "2023-02-01 05:04:06");
}

TEST(TimeInGame, DifferencesUseThirtyDayMonths) {
  // The month difference is 3 - 1 = 2, though only 30 days lie between: 2 * 30 + 1 - 31 = 30.
  TimeInGame jan31(2024, 1, 31, 0, 0, 0), mar1(2024, 3, 1, 0, 0, 0);
  EXPECT_EQ(TimeInGame::GetMonth(jan31, mar1), 2);
  EXPECT_EQ(TimeInGame::GetDay(jan31, mar1), 30);
  // The span is 23 h 30 min 15 s. Each result is the whole span in that unit, cut down: 23 hours,
  // 1410 minutes, 84615 seconds.
  TimeInGame a(2024, 1, 1, 10, 0, 0), b(2024, 1, 2, 9, 30, 15);
  EXPECT_EQ(TimeInGame::GetHours(a, b), 23);
  EXPECT_EQ(TimeInGame::GetMinutes(a, b), 23 * 60 + 30);
  EXPECT_EQ(TimeInGame::GetSecond(a, b), (23 * 60 + 30) * 60 + 15);
}

TEST(TimeInGame, CompareSameDayAndCounts) {
  TimeInGame a(2024, 3, 5, 14, 7, 9), b(2024, 3, 5, 14, 7, 10);
  EXPECT_EQ(a.CompareTo(&b), -1);
  EXPECT_EQ(b.CompareTo(&a), 1);
  EXPECT_EQ(a.CompareTo(&a), 0);
  EXPECT_THROW(a.CompareTo(nullptr), std::invalid_argument);
  TimeInGame bad(2024, 2, 30, 0, 0, 0);
  // Unlike GetDateTime, these calls do not replace an impossible date with the current time.
  EXPECT_THROW(bad.CompareTo(&a), std::out_of_range);
  EXPECT_THROW(bad.CountDays(), std::out_of_range);
  EXPECT_TRUE(a.IsSameDay(*DateTime::Make(2024, 3, 5, 23, 59, 59)));
  EXPECT_FALSE(a.IsSameDay(*DateTime::Make(2024, 3, 6)));

  DateTime now = DateTime::Now();
  TimeInGame today(now.year, now.month, now.day, 23, 59, 59);  // the time of day is not used
  float days = today.CountDays();
  EXPECT_GE(days, 0.0f);
  EXPECT_LT(days, 1.0f);
  // A day has 1440 minutes; the tolerance of one covers the time that passes between the two
  // calls.
  EXPECT_NEAR(today.CountMinutes(), days * 1440.0f, 1.0f);
}

TEST(TimeCoolDown, CountsDownThroughZero) {
  TimeCoolDown c(1, 2, 3);
  EXPECT_EQ(c.GetSecondTime(), 3723);
  TimeCoolDown hour(1, 0, 0);
  hour.CoolDownSec();
  EXPECT_EQ(hour.GetSecondTime(), 3599);
  EXPECT_EQ(hour.minute, 59);
  EXPECT_FALSE(hour.isFinishCount());
  // Reaching zero is not yet the end: the first tick goes from 1 to 0, and only the second, past
  // zero, finishes the count.
  TimeCoolDown last(0, 0, 1);
  last.CoolDownSec();
  EXPECT_FALSE(last.isFinishCount());
  last.CoolDownSec();
  EXPECT_TRUE(last.isFinishCount());
  TimeInGame t(2024, 3, 5, 14, 7, 9);
  ShortTimeInGame s(&t);
  EXPECT_EQ(engine::JsonUtility::ToJson(s), R"({"d":5,"mo":3,"y":2024,"mi":7,"h":14,"s":9})");
}

}  // namespace
