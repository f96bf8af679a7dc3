#pragma once
// Locale-independent number texts, as the invariant culture writes them: '.' before decimals, ','
// between groups of three digits, "NaN", "Infinity" and "-Infinity".
//
// Rounding is to the nearest shown digit of the number's exact binary value, halves away from zero
// (2.25 with one decimal is 2.3, 1.005 with two is 1.00 because the double is just below 1.005). A
// result whose shown digits are all zero has no minus sign.
#include <cstdint>
#include <string>
#include <string_view>

// Custom patterns of '0' (a digit always shown) and '#' (a digit shown only when it is not a
// leading or trailing zero) around an optional '.': "0.#", "00", "0.00". Returns false for a
// pattern it cannot read and for a value that is not finite.
bool FormatNumberPattern(double value, std::string_view pattern, std::string& out);

// A number as the standard formats see it.
struct NumberArg {
  bool integral = false;
  // Integral: the value in two's complement, signed or not, and the width of its type in bytes
  // (hexadecimal writes negative numbers in that width).
  uint64_t bits = 0;
  bool isUnsigned = false;
  int bytes = 8;
  // Floating: the value, and whether it is a float (its shortest text is a float's).
  double value = 0;
  bool single = false;
};

// One letter, optionally followed by a precision of up to two digits.
bool IsStandardNumberFormat(std::string_view format);
// Standard numeric formats: C (currency, "¤"), D (whole numbers only), E, F, G, N, P ("n %"),
// R (floating only), X (whole numbers only; x in lower case), with the precision each takes.
// Returns false for another letter or one that does not apply to the kind of number.
bool FormatStandardNumber(const NumberArg& n, std::string_view format, std::string& out);
// What "{0}" writes for a number: a whole number in decimal, a floating one as G.
std::string FormatPlainNumber(const NumberArg& n);
