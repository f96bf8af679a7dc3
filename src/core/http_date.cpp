/*
 * Reads a date header by fixed character positions. The length and separators are checked first,
 * which makes every later index valid; then each field is read, and helpers report failure as -1
 * so that one test covers them all. DateTime::Make and the weekday comparison come last and reject
 * dates that are well formed but impossible.
 */
#include "core/http_date.h"

#include <chrono>

namespace {

int Digits(std::string_view s, size_t pos, size_t n) {
  if (pos + n > s.size()) return -1;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    // Digits only: a sign or padding space, which a general number parser might take, fails the
    // field.
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// ASCII only, so the result does not depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Day and month names match in any case, as the invariant culture's exact parse takes them.
int IndexOf(std::string_view s, size_t pos, const char* const* names, int count) {
  if (pos + 3 > s.size()) return -1;
  for (int i = 0; i < count; ++i) {
    bool same = true;
    for (size_t k = 0; k < 3; ++k) same = same && Lower(s[pos + k]) == Lower(names[i][k]);
    if (same) return i;
  }
  return -1;
}

}  // namespace

std::optional<DateTime> ParseHttpDate(std::string_view s) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // "Tue, 05 Mar 2024 14:07:09 GMT"
  if (s.size() != 29) return std::nullopt;
  if (s.substr(3, 2) != ", " || s[7] != ' ' || s[11] != ' ' || s[16] != ' ' || s[19] != ':' || s[22] != ':' ||
      s.substr(25) != " GMT")
    return std::nullopt;
  int dayName = IndexOf(s, 0, kDays, 7);
  int day = Digits(s, 5, 2);
  // Adding 1 turns the index into a month from 1 to 12 and "not found" into 0, hence the test for
  // month < 1 below.
  int month = IndexOf(s, 8, kMonths, 12) + 1;
  int year = Digits(s, 12, 4);
  int hour = Digits(s, 17, 2), minute = Digits(s, 20, 2), second = Digits(s, 23, 2);
  if (dayName < 0 || day < 0 || month < 1 || year < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
  auto dt = DateTime::Make(year, month, day, hour, minute, second, DateTimeKind::Utc);
  if (!dt) return std::nullopt;
  using namespace std::chrono;
  // Reached only after Make has accepted the date. Weekdays count from Sunday as 0, the order of
  // kDays: 5 March 2024 gives 2, which is "Tue".
  auto ymd = year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day)));
  // The day name must be that of the date.
  if (std::chrono::weekday(sys_days(ymd)).c_encoding() != static_cast<unsigned>(dayName)) return std::nullopt;
  return dt;
}
