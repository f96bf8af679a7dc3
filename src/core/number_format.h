#pragma once
// Locale-independent number texts with simple custom patterns such as "0.#", "00" or "0.00":
// '0' is a digit always shown, '#' a digit shown only when it is not a trailing zero.
#include <string>
#include <string_view>

// Formats `value` with a pattern of '0' and '#' around an optional '.'. Rounds half away from zero
// at the last decimal place the pattern allows. Returns false for a pattern it cannot read.
bool FormatNumberPattern(double value, std::string_view pattern, std::string& out);
