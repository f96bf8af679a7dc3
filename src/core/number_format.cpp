#include "core/number_format.h"

#include <cmath>
#include <charconv>

bool FormatNumberPattern(double value, std::string_view pattern, std::string& out) {
  if (!std::isfinite(value)) return false;
  size_t dot = pattern.find('.');
  std::string_view ip = pattern.substr(0, dot);
  std::string_view fp = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
  int minInt = 0, minFrac = 0, maxFrac = 0;
  for (char c : ip) {
    if (c == '0') ++minInt;
    else if (c != '#') return false;
  }
  for (char c : fp) {
    if (c == '0') {
      if (maxFrac != minFrac) return false;  // '0' after '#'
      ++minFrac;
      ++maxFrac;
    } else if (c == '#') {
      ++maxFrac;
    } else {
      return false;
    }
  }
  if (ip.empty() && fp.empty()) return false;
  // Round half away from zero on the decimal value, then print exactly that many places.
  double scale = std::pow(10.0, maxFrac);
  double scaled = std::round(std::fabs(value) * scale);
  bool negative = value < 0 && scaled != 0;
  // to_chars never looks at the C locale (printf would write a decimal comma on some machines).
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, scaled / scale, std::chars_format::fixed, maxFrac);
  if (res.ec != std::errc()) return false;
  std::string digits(buf, res.ptr);
  std::string intPart = digits, fracPart;
  if (size_t d = digits.find('.'); d != std::string::npos) {
    intPart = digits.substr(0, d);
    fracPart = digits.substr(d + 1);
  }
  while (static_cast<int>(fracPart.size()) > minFrac && !fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
  if (intPart == "0" && minInt == 0) intPart.clear();
  while (static_cast<int>(intPart.size()) < minInt) intPart.insert(intPart.begin(), '0');
  out.clear();
  if (negative) out += '-';
  out += intPart;
  if (!fracPart.empty()) out += "." + fracPart;
  if (intPart.empty() && fracPart.empty()) out += '0';
  return true;
}
