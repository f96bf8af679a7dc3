#pragma once
// A calendar date and time of day, with a mark of whether it is local, universal or neither.
#include <cstdint>
#include <optional>
#include <string>

enum class DateTimeKind { Unspecified, Utc, Local };

struct DateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  static bool IsValid(int year, int month, int day, int hour, int minute, int second);
  // nullopt when the fields do not form a date-time of years 1 to 9999.
  static std::optional<DateTime> Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                      DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime Now();     // local
  static DateTime UtcNow();
  static DateTime FromUnixSeconds(int64_t seconds);  // universal

  // Whole seconds since 0001-01-01 of the fields as written (kind ignored).
  int64_t SecondsSinceEpoch0() const;
  double FractionalSecondsSinceEpoch0() const { return static_cast<double>(SecondsSinceEpoch0()) + millisecond / 1000.0; }
  // Seconds since 1970-01-01T00:00:00Z; a local value is converted through the machine's time zone.
  int64_t ToUnixSeconds() const;
  DateTime ToLocalTime() const;  // from universal (or unspecified, taken as universal)
  DateTime Date() const;         // the same day at 00:00:00.000

  // "yyyy-MM-dd HH:mm:ss": invariant, the same on every machine.
  std::string ToString() const;
  bool operator==(const DateTime& o) const {
    return SecondsSinceEpoch0() == o.SecondsSinceEpoch0() && millisecond == o.millisecond;
  }
};

int DaysInMonth(int year, int month);
