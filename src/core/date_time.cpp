/*
 * Converts dates between calendar fields, Unix seconds and text. Day counts come from std::chrono
 * and time zones from the C library, whose tm is turned into a DateTime in one helper. That route
 * carries whole seconds only, so milliseconds are filled in separately. The kind decides how a
 * value becomes Unix time: local fields go through the machine's zone, others are read as
 * universal.
 */
#include "core/date_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// Days from 0001-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil0(int y, int m, int d) {
  using namespace std::chrono;
  auto days = sys_days(year_month_day(year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d))));
  auto base = sys_days(year_month_day(year(1), January, day(1)));
  return (days - base).count();
}

// 719162 days of 86400 seconds.
constexpr int64_t kUnixEpochSeconds0 = 62135596800LL;  // 1970-01-01 from 0001-01-01

DateTime FromTm(const std::tm& t, DateTimeKind kind) {
  DateTime d;
  // A tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 is January 2024.
  d.year = t.tm_year + 1900;
  d.month = t.tm_mon + 1;
  d.day = t.tm_mday;
  d.hour = t.tm_hour;
  d.minute = t.tm_min;
  d.second = t.tm_sec;
  d.kind = kind;
  return d;
}

}  // namespace

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month out of range gives 0 and never reaches the table.
  if (month < 1 || month > 12) return 0;
  // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 does not.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second) {
  // The month is tested before the day, whose upper limit depends on month and year.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::optional<DateTime> DateTime::Make(int year, int month, int day, int hour, int minute, int second,
                                       DateTimeKind kind) {
  if (!IsValid(year, month, day, hour, minute, second)) return std::nullopt;
  DateTime d;
  d.year = year;
  d.month = month;
  d.day = day;
  d.hour = hour;
  d.minute = minute;
  d.second = second;
  d.kind = kind;
  return d;
}

DateTime DateTime::Now() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTime d = FromTm(tm, DateTimeKind::Local);
  // The remainder of the same clock reading that gave the seconds; a second reading could fall in
  // the next second.
  d.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return d;
}

DateTime DateTime::UtcNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  DateTime d = FromUnixSeconds(duration_cast<seconds>(now.time_since_epoch()).count());
  d.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return d;
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return FromTm(tm, DateTimeKind::Utc);
}

int64_t DateTime::SecondsSinceEpoch0() const {
  // The day count is 64-bit, so the product does not overflow int, which would end after 68 years
  // of seconds.
  return DaysFromCivil0(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

int64_t DateTime::ToUnixSeconds() const {
  if (kind == DateTimeKind::Local) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
  }
  return SecondsSinceEpoch0() - kUnixEpochSeconds0;
}

DateTime DateTime::ToLocalTime() const {
  if (kind == DateTimeKind::Local) return *this;
  // Unspecified values get here too and are read as universal.
  std::time_t t = static_cast<std::time_t>(SecondsSinceEpoch0() - kUnixEpochSeconds0);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTime d = FromTm(tm, DateTimeKind::Local);
  // FromTm leaves this at 0, so it is copied over.
  d.millisecond = millisecond;
  return d;
}

DateTime DateTime::Date() const {
  DateTime d = *this;
  d.hour = d.minute = d.second = d.millisecond = 0;
  return d;
}

std::string DateTime::ToString() const {
  char buf[32];
  // Years 1 to 9999 give 19 characters, zero-padded, so valid values sort as text in time order.
  // Milliseconds and kind are not written.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}
