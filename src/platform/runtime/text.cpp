/*
 * Number conversions go through charconv, which ignores locales. The numeric parsers share
 * ParseWhole, which trims the text and then demands that one number use up all the rest.
 */
#include "platform/runtime/text.h"

#include <cctype>
#include <charconv>
#include <locale>

namespace engine {

namespace detail {
// A new stream takes the global locale, which could group digits (1234 as "1,234"), so this must
// run before anything is written.
std::ostringstream& ClassicStream(std::ostringstream& s) {
  s.imbue(std::locale::classic());
  return s;
}
}  // namespace detail

namespace {
// to_chars writes no terminator, so the length comes from r.ptr. The longest double takes about 24
// characters, well within the buffer.
template <class T>
std::string FormatShortest(T v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// " +42 " gives 42, while "12px", a lone "+" and, for uint32_t, "4294967296" give nullopt.
template <class T>
std::optional<T> ParseWhole(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return std::nullopt;
  // One optional sign: from_chars reads a '-' itself, so a '+' may not be followed by another sign.
  if (s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
  }
  T value{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  // The error code catches missing digits and overflow; the pointer catches text left after the
  // number.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}
}  // namespace

std::string FormatFloat(float v) { return FormatShortest(v); }
std::string FormatDouble(double v) { return FormatShortest(v); }

std::optional<int32_t> ParseInt(std::string_view s) { return ParseWhole<int32_t>(s); }
std::optional<int64_t> ParseInt64(std::string_view s) { return ParseWhole<int64_t>(s); }
std::optional<uint32_t> ParseUInt(std::string_view s) { return ParseWhole<uint32_t>(s); }
std::optional<float> ParseFloat(std::string_view s) { return ParseWhole<float>(s); }
std::optional<double> ParseDouble(std::string_view s) { return ParseWhole<double>(s); }

std::optional<bool> ParseBool(std::string_view s) {
  std::string l = ToLower(Trim(s));
  if (l == "true" || l == "1") return true;
  if (l == "false" || l == "0") return false;
  return std::nullopt;
}

// The result points into the caller's text and must not outlive it. The casts matter because
// isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
  // The size test must come first: the unsigned subtraction would wrap and substr would throw.
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}
std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace engine
