#pragma once
// Date-time records stored as plain integers, and a small countdown.
#include <cstdint>
#include <string>

#include "core/date_time.h"
#include "platform/runtime/reflection.h"

class TimeInGame {
 public:
  int32_t Day = 31;
  int32_t Month = 12;
  int32_t Year = 9999;
  int32_t Minutes = 59;
  int32_t Hours = 23;
  int32_t Second = 59;

  TimeInGame() = default;  // the largest date-time: 31/12/9999 23:59:59
  explicit TimeInGame(const DateTime& dateTime) { SetTime(dateTime); }
  TimeInGame(int32_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes, int32_t second);
  // A copy of `time`; with none, all six fields are 0.
  explicit TimeInGame(const TimeInGame* time);

  void SetTime(int32_t day, int32_t month, int32_t year, int32_t minutes, int32_t hours, int32_t second);
  void SetTime(const DateTime& dataTime);

  // The fields as a date-time with no zone mark; the current local time when they are not a date-time.
  DateTime GetDateTime() const;
  bool IsSameDay(const DateTime& dataTime) const;
  // From midnight of the stored date to now (local), with fractions. Throw std::out_of_range when
  // the stored date is not a date.
  float CountDays() const;
  float CountMinutes() const;
  // -1, 0 or 1 to the second. Throws std::out_of_range on an invalid record and std::invalid_argument
  // when `other` is none.
  int CompareTo(const TimeInGame* other) const;
  std::string ToString() const;  // "5/3/2024"

  static int32_t GetYear(const TimeInGame& c1, const TimeInGame& c2);
  static int32_t GetMonth(const TimeInGame& c1, const TimeInGame& c2);
  static int32_t GetDay(const TimeInGame& c1, const TimeInGame& c2);
  static int32_t GetHours(const TimeInGame& c1, const TimeInGame& c2);
  static int32_t GetMinutes(const TimeInGame& c1, const TimeInGame& c2);
  static int32_t GetSecond(const TimeInGame& c1, const TimeInGame& c2);

  ENGINE_REFLECT(TimeInGame)
};

class ShortTimeInGame {
 public:
  int32_t d = 0, mo = 0, y = 0, mi = 0, h = 0, s = 0;
  ShortTimeInGame() = default;
  explicit ShortTimeInGame(const TimeInGame* t);
  ENGINE_REFLECT(ShortTimeInGame)
};

class TimeCoolDown {
 public:
  int32_t minute = 0;
  int32_t second = 0;
  int32_t hours = 0;
  TimeCoolDown() = default;
  TimeCoolDown(int32_t hour, int32_t min, int32_t sec) : minute(min), second(sec), hours(hour) {}
  // One second less, borrowing from minutes and hours; the count ends when any field goes below 0.
  void CoolDownSec();
  bool isFinishCount() const { return hours < 0 || minute < 0 || second < 0; }
  int32_t GetSecondTime() const { return hours * 3600 + minute * 60 + second; }
  ENGINE_REFLECT(TimeCoolDown)
};
