/*
 * Converts between six plain integer fields and DateTime, and measures the distance between such
 * records. Fields that form no valid date are treated in two ways: GetDateTime falls back to the
 * present, while the counts and CompareTo go through Checked, which throws. The static differences
 * form a chain, each scaling the next larger unit's result and adding its own field. TimeCoolDown
 * stands apart and works on its own three fields.
 */
#include "core/time_in_game.h"

#include <stdexcept>

#include "platform/runtime/codecs.h"
#include "platform/runtime/text.h"

ENGINE_DEFINE_RECORD(TimeInGame, Day, Month, Year, Minutes, Hours, Second)
ENGINE_DEFINE_RECORD(ShortTimeInGame, d, mo, y, mi, h, s)
ENGINE_DEFINE_RECORD(TimeCoolDown, minute, second, hours)

TimeInGame::TimeInGame(int32_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes, int32_t second)
    : Day(day), Month(month), Year(year), Minutes(minutes), Hours(hours), Second(second) {}

// The zeros replace the header's defaults, so a null source reads 0/0/0 and not 31/12/9999.
TimeInGame::TimeInGame(const TimeInGame* time) : Day(0), Month(0), Year(0), Minutes(0), Hours(0), Second(0) {
  if (time) *this = *time;
}

// Takes day first and minutes before hours, unlike the six-value constructor; all are int32_t, so
// the compiler does not catch a swap.
void TimeInGame::SetTime(int32_t day, int32_t month, int32_t year, int32_t minutes, int32_t hours, int32_t second) {
  Day = day;
  Month = month;
  Year = year;
  Minutes = minutes;
  Hours = hours;
  Second = second;
}

void TimeInGame::SetTime(const DateTime& t) { SetTime(t.day, t.month, t.year, t.minute, t.hour, t.second); }

DateTime TimeInGame::GetDateTime() const {
  if (auto d = DateTime::Make(Year, Month, Day, Hours, Minutes, Second)) return *d;
  return DateTime::Now();
}

bool TimeInGame::IsSameDay(const DateTime& t) const { return Day == t.day && Month == t.month && Year == t.year; }

namespace {

// Without withTime the clock fields are ignored, so only the date has to be valid.
DateTime Checked(const TimeInGame& t, bool withTime) {
  auto d = withTime ? DateTime::Make(t.Year, t.Month, t.Day, t.Hours, t.Minutes, t.Second)
                    : DateTime::Make(t.Year, t.Month, t.Day);
  if (!d) throw std::out_of_range("TimeInGame: " + t.ToString() + " is not a valid date-time");
  return *d;
}

double SecondsSinceStoredMidnight(const TimeInGame& t) {
  DateTime start = Checked(t, false);
  return DateTime::Now().FractionalSecondsSinceEpoch0() - start.FractionalSecondsSinceEpoch0();
}

}  // namespace

float TimeInGame::CountDays() const { return static_cast<float>(SecondsSinceStoredMidnight(*this) / 86400.0); }
float TimeInGame::CountMinutes() const { return static_cast<float>(SecondsSinceStoredMidnight(*this) / 60.0); }

int TimeInGame::CompareTo(const TimeInGame* other) const {
  if (!other) throw std::invalid_argument("other");
  int64_t a = Checked(*this, true).SecondsSinceEpoch0();
  int64_t b = Checked(*other, true).SecondsSinceEpoch0();
  return a < b ? -1 : (a > b ? 1 : 0);
}

std::string TimeInGame::ToString() const { return engine::Str(Day, "/", Month, "/", Year); }

// 32-bit arithmetic as the game defines it; wrap instead of overflowing.
namespace {
// Keeps the low 32 bits: 2147483648 becomes -2147483648.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
}  // namespace

// Differences are c2 minus c1, so they are positive when c2 is later.
int32_t TimeInGame::GetYear(const TimeInGame& c1, const TimeInGame& c2) { return Wrap(int64_t{c2.Year} - c1.Year); }
int32_t TimeInGame::GetMonth(const TimeInGame& c1, const TimeInGame& c2) {
  // December 2023 to January 2024: 1 * 12 + 1 - 12 = 1.
  return Wrap(int64_t{GetYear(c1, c2)} * 12 + c2.Month - c1.Month);
}
int32_t TimeInGame::GetDay(const TimeInGame& c1, const TimeInGame& c2) {
  // A month counts as 30 days whatever its length: 5 March to 2 April gives 30 + 2 - 5 = 27.
  return Wrap(int64_t{GetMonth(c1, c2)} * 30 + c2.Day - c1.Day);
}
int32_t TimeInGame::GetHours(const TimeInGame& c1, const TimeInGame& c2) {
  return Wrap(int64_t{GetDay(c1, c2)} * 24 + c2.Hours - c1.Hours);
}
int32_t TimeInGame::GetMinutes(const TimeInGame& c1, const TimeInGame& c2) {
  return Wrap(int64_t{GetHours(c1, c2)} * 60 + c2.Minutes - c1.Minutes);
}
int32_t TimeInGame::GetSecond(const TimeInGame& c1, const TimeInGame& c2) {
  // Wrapping is within reach here: 70 years apart with equal other fields is 2177280000 seconds,
  // which becomes -2117687296.
  return Wrap(int64_t{GetMinutes(c1, c2)} * 60 + c2.Second - c1.Second);
}

ShortTimeInGame::ShortTimeInGame(const TimeInGame* t) {
  if (!t) return;
  d = t->Day;
  mo = t->Month;
  y = t->Year;
  mi = t->Minutes;
  h = t->Hours;
  s = t->Second;
}

void TimeCoolDown::CoolDownSec() {
  if (isFinishCount()) return;
  // A count at 0:00:00 is not finished yet; the next call ends it by making second negative.
  if (GetSecondTime() == 0) {
    second = -1;  // the count has run out
    return;
  }
  // From 1:00:00 both borrows happen and leave 0:59:59.
  if (--second < 0) {
    second = 59;
    if (--minute < 0) {
      minute = 59;
      --hours;
    }
  }
}
