#include "core/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// A number as decimal digits: value = 0.d × 10^exp, with the sign apart. `d` has no leading or
// trailing zeros and is empty for zero. to_chars is used throughout because it never looks at the C
// locale (printf would write a decimal comma on some machines).
struct Digits {
  bool negative = false;
  std::string d;
  int exp = 0;
  bool IsZero() const { return d.empty(); }
};

void Normalize(Digits& x) {
  size_t lead = x.d.find_first_not_of('0');
  if (lead == std::string::npos) {
    x.d.clear();
    x.exp = 0;
    return;
  }
  x.d.erase(0, lead);
  x.exp -= static_cast<int>(lead);
  x.d.erase(x.d.find_last_not_of('0') + 1);
}

// Every digit of a finite double: none has more than 1074 decimals or 309 whole digits.
Digits Exact(double v) {
  Digits x;
  x.negative = std::signbit(v);
  char buf[1500];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 1080);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  size_t dot = s.find('.');
  x.d = std::string(s.substr(0, dot)) + std::string(s.substr(dot + 1));
  x.exp = static_cast<int>(dot);
  Normalize(x);
  return x;
}

Digits Exact(uint64_t magnitude, bool negative) {
  Digits x;
  x.negative = negative;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
  x.d.assign(buf, r.ptr);
  x.exp = static_cast<int>(x.d.size());
  Normalize(x);
  return x;
}

// The fewest digits that read back to the same double, or float when `single`.
Digits Shortest(double v, bool single) {
  Digits x;
  x.negative = std::signbit(v);
  char buf[64];
  auto r = single
               ? std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<float>(v)), std::chars_format::scientific)
               : std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));  // "1.2345e+02"
  size_t e = s.find('e');
  for (char c : s.substr(0, e))
    if (c != '.') x.d += c;
  int exponent = 0;
  std::string_view es = s.substr(e + 1);
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exponent);
  x.exp = exponent + 1;
  Normalize(x);
  return x;
}

// Keeps the first `keep` digits, rounding half away from zero (the digits are exact, so a 5 in
// the first dropped place is at or above the half).
void RoundAt(Digits& x, int keep) {
  if (keep >= static_cast<int>(x.d.size())) return;
  if (keep < 0) {
    x.d.clear();
    x.exp = 0;
    return;
  }
  bool up = x.d[static_cast<size_t>(keep)] >= '5';
  x.d.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && x.d[static_cast<size_t>(i)] == '9') x.d[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      x.d[static_cast<size_t>(i)]++;
    } else {
      x.d.insert(x.d.begin(), '1');
      x.exp++;
    }
  }
  Normalize(x);
}

std::string WholePart(const Digits& x) {
  if (x.exp <= 0) return "0";
  std::string s = x.d.substr(0, static_cast<size_t>(x.exp));
  s.resize(static_cast<size_t>(x.exp), '0');
  return s;
}

std::string Fraction(const Digits& x, int places) {
  std::string s;
  for (int i = 0; i < places; ++i) {
    int at = x.exp + i;
    s += at >= 0 && at < static_cast<int>(x.d.size()) ? x.d[static_cast<size_t>(at)] : '0';
  }
  return s;
}

std::string Grouped(const std::string& whole) {
  std::string out;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out;
}

// `places` decimals, rounded; no sign.
std::string Fixed(Digits x, int places, bool group) {
  RoundAt(x, x.exp + places);
  std::string whole = WholePart(x);
  std::string s = group ? Grouped(whole) : whole;
  if (places > 0) s += "." + Fraction(x, places);
  return s;
}

// Every digit the value has, no trailing zeros; no sign.
std::string AllDigits(const Digits& x) {
  int decimals = static_cast<int>(x.d.size()) - x.exp;
  return Fixed(x, decimals > 0 ? decimals : 0, false);
}

std::string Exponent(int e, char letter, int minDigits) {
  std::string digits = std::to_string(std::abs(e));
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return std::string(1, letter) + (e < 0 ? "-" : "+") + digits;
}

// d.ddd followed by the exponent; `x` already holds at most the digits to show.
std::string Scientific(const Digits& x, int decimals, bool trim, char letter, int minExpDigits) {
  std::string mantissa(1, x.IsZero() ? '0' : x.d[0]);
  std::string rest = x.d.size() > 1 ? x.d.substr(1) : "";
  if (!trim) rest.resize(static_cast<size_t>(decimals), '0');
  if (!rest.empty()) mantissa += "." + rest;
  return mantissa + Exponent(x.IsZero() ? 0 : x.exp - 1, letter, minExpDigits);
}

// General form: fixed while -5 < exponent < precision, else scientific; no trailing zeros.
std::string General(Digits x, int precision, bool rounded, char letter) {
  if (rounded) RoundAt(x, precision);
  if (x.IsZero()) return "0";
  int e = x.exp - 1;
  if (e > -5 && e < precision) return AllDigits(x);
  return Scientific(x, 0, true, letter, 2);
}

std::string Sign(const Digits& x) { return x.negative && !x.IsZero() ? "-" : ""; }

// What a number of this kind shows after rounding for the format: a sign only when a shown digit
// is not zero.
bool ShowsNonZero(Digits x, int keep) {
  RoundAt(x, keep);
  return !x.IsZero();
}

Digits DigitsOf(const NumberArg& n) {
  if (!n.integral) return Exact(n.value);
  if (n.isUnsigned) return Exact(n.bits, false);
  auto s = static_cast<int64_t>(n.bits);
  uint64_t magnitude = s < 0 ? ~n.bits + 1 : n.bits;  // two's complement, also for the smallest value
  return Exact(magnitude, s < 0);
}

const char* NonFinite(double v) { return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity"); }

}  // namespace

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
  Digits x = Exact(value);
  RoundAt(x, x.exp + maxFrac);
  std::string intPart = x.exp > 0 ? WholePart(x) : "";
  std::string fracPart = Fraction(x, maxFrac);
  while (static_cast<int>(fracPart.size()) > minFrac && fracPart.back() == '0') fracPart.pop_back();
  if (static_cast<int>(intPart.size()) < minInt) intPart.insert(0, static_cast<size_t>(minInt) - intPart.size(), '0');
  out = Sign(x) + intPart;
  if (!fracPart.empty()) out += "." + fracPart;
  if (intPart.empty() && fracPart.empty()) out += '0';
  return true;
}

bool IsStandardNumberFormat(std::string_view format) {
  if (format.empty() || format.size() > 3) return false;
  char c = format[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  for (char d : format.substr(1))
    if (d < '0' || d > '9') return false;
  return true;
}

bool FormatStandardNumber(const NumberArg& n, std::string_view format, std::string& out) {
  if (!IsStandardNumberFormat(format)) return false;
  const char letter = format[0];
  const char upper = static_cast<char>(letter >= 'a' ? letter - 'a' + 'A' : letter);
  int precision = -1;  // none given
  if (format.size() > 1) precision = std::atoi(std::string(format.substr(1)).c_str());
  auto orDefault = [&](int d) { return precision < 0 ? d : precision; };

  if (!n.integral && (upper == 'D' || upper == 'X')) return false;
  if (n.integral && upper == 'R') return false;
  if (!n.integral && !std::isfinite(n.value)) {
    if (std::string_view("CEFGNPR").find(upper) == std::string_view::npos) return false;
    out = NonFinite(n.value);
    return true;
  }

  switch (upper) {
    case 'D': {
      Digits x = DigitsOf(n);
      std::string s = x.IsZero() ? "0" : AllDigits(x);
      if (static_cast<int>(s.size()) < precision) s.insert(0, static_cast<size_t>(precision) - s.size(), '0');
      out = Sign(x) + s;
      return true;
    }
    case 'X': {
      uint64_t bits = n.bits;
      if (!n.isUnsigned && n.bytes < 8) bits &= (uint64_t{1} << (8 * n.bytes)) - 1;
      static const char kUpper[] = "0123456789ABCDEF", kLower[] = "0123456789abcdef";
      const char* hex = letter == 'X' ? kUpper : kLower;
      std::string s;
      do {
        s.insert(s.begin(), hex[bits & 15]);
        bits >>= 4;
      } while (bits);
      if (static_cast<int>(s.size()) < precision) s.insert(0, static_cast<size_t>(precision) - s.size(), '0');
      out = s;
      return true;
    }
    case 'F':
    case 'N': {
      Digits x = DigitsOf(n);
      int places = orDefault(2);
      out = (ShowsNonZero(x, x.exp + places) ? Sign(x) : "") + Fixed(x, places, upper == 'N');
      return true;
    }
    case 'P': {
      Digits x = DigitsOf(n);
      if (!x.IsZero()) x.exp += 2;  // times 100, exactly
      int places = orDefault(2);
      out = (ShowsNonZero(x, x.exp + places) ? Sign(x) : "") + Fixed(x, places, true) + " %";
      return true;
    }
    case 'C': {
      Digits x = DigitsOf(n);
      int places = orDefault(2);
      std::string s = "\xC2\xA4" + Fixed(x, places, true);  // the invariant currency sign
      out = x.negative && ShowsNonZero(x, x.exp + places) ? "(" + s + ")" : s;
      return true;
    }
    case 'E': {
      Digits x = DigitsOf(n);
      int decimals = orDefault(6);
      RoundAt(x, decimals + 1);
      out = Sign(x) + Scientific(x, decimals, false, letter, 3);
      return true;
    }
    case 'G':
    case 'R': {
      const char e = letter == 'g' || letter == 'r' ? 'e' : 'E';
      if (upper == 'G' && precision > 0) {
        Digits x = DigitsOf(n);
        std::string s = General(x, precision, true, e);
        RoundAt(x, precision);
        out = Sign(x) + s;
        return true;
      }
      if (n.integral) {
        Digits x = DigitsOf(n);
        out = Sign(x) + (x.IsZero() ? "0" : AllDigits(x));
        return true;
      }
      // Shortest digits; scientific from the type's usual precision on (15 places for a double,
      // 7 for a float).
      Digits x = Shortest(n.value, n.single);
      out = Sign(x) + General(x, n.single ? 7 : 15, false, e);
      return true;
    }
    default: return false;
  }
}

std::string FormatPlainNumber(const NumberArg& n) {
  std::string out;
  FormatStandardNumber(n, "G", out);
  return out;
}
