// The "date" header of a web server's answer: any bytes are refused or read into a date-time that
// writes back to the same header text (the day and month names in any case, the rest exactly).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/http_date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto t = ParseHttpDate(text);
  if (!t) return 0;
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (t->month < 1 || t->month > 12 || t->ToUnixSeconds() < -62135596800LL) std::abort();
  int64_t days = (t->ToUnixSeconds() - t->hour * 3600 - t->minute * 60 - t->second) / 86400;
  int weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[weekday], t->day, kMonths[t->month - 1],
                t->year, t->hour, t->minute, t->second);
  std::string_view back(buf);
  if (text.size() != back.size()) std::abort();
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < text.size(); ++i) {
    bool name = i < 3 || (i >= 8 && i < 11);
    if (name ? lower(text[i]) != lower(back[i]) : text[i] != back[i]) std::abort();
  }
  return 0;
}
