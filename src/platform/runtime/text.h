#pragma once
// Text helpers that never depend on the machine's locale: files and logs read the same everywhere.
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
std::ostringstream& ClassicStream(std::ostringstream& s);
}

// Concatenates its arguments as text in the invariant format.
template <class... Args>
std::string Str(const Args&... args) {
  std::ostringstream s;
  detail::ClassicStream(s);
  (s << ... << args);
  return s.str();
}

// Shortest text that reads back to the same float or double ("1.5", "0.1", "-3", "1e+20").
std::string FormatFloat(float v);
std::string FormatDouble(double v);

// Strict parses of the whole text (leading and trailing spaces allowed); nullopt on anything else.
std::optional<int32_t> ParseInt(std::string_view s);
std::optional<int64_t> ParseInt64(std::string_view s);
std::optional<uint32_t> ParseUInt(std::string_view s);
std::optional<float> ParseFloat(std::string_view s);
std::optional<double> ParseDouble(std::string_view s);
std::optional<bool> ParseBool(std::string_view s);  // true/false in any case, 1/0

std::string_view Trim(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
std::string ToLower(std::string_view s);

}  // namespace engine
