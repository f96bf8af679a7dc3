/*
 * Runs one table of short texts through all five number parsers and compares each result with an
 * optional, where nullopt means refused. The table holds one column for the signed integers, one
 * for the unsigned and one for the floating-point parsers. The narrower types take their expected
 * value from the wider column.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/runtime/text.h"

namespace {

using engine::ParseDouble;
using engine::ParseFloat;
using engine::ParseInt;
using engine::ParseInt64;
using engine::ParseUInt;

// At most one sign, and only right before the digits.
TEST(TextParse, OneOptionalSign) {
  struct Case {
    const char* text;
    std::optional<int64_t> whole;  // every signed parse
    // Differs from the signed column for negative numbers, which are refused and not wrapped
    // around.
    std::optional<uint32_t> unsignedWhole;
    // Differs from the integer columns for "+1.5", which those parsers refuse instead of cutting
    // it to 1.
    std::optional<double> number;  // both floating-point parses
  } cases[] = {
      {"5", 5, 5u, 5.0},
      {"+5", 5, 5u, 5.0},
      {"-5", -5, std::nullopt, -5.0},
      {" -5 ", -5, std::nullopt, -5.0},
      {"+-5", std::nullopt, std::nullopt, std::nullopt},
      {"-+5", std::nullopt, std::nullopt, std::nullopt},
      {"++5", std::nullopt, std::nullopt, std::nullopt},
      {"--5", std::nullopt, std::nullopt, std::nullopt},
      {"+ 5", std::nullopt, std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt, std::nullopt},
      {"5-", std::nullopt, std::nullopt, std::nullopt},
      {"+1.5", std::nullopt, std::nullopt, 1.5},
      {"+-1.5", std::nullopt, std::nullopt, std::nullopt},
      {"-+1.5", std::nullopt, std::nullopt, std::nullopt},
      {"+-inf", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<int32_t> whole32;
    // Every whole number in the table is small, so the narrowing loses nothing. A larger row would
    // need a column of its own.
    if (c.whole) whole32 = static_cast<int32_t>(*c.whole);
    EXPECT_EQ(ParseInt(c.text), whole32);
    EXPECT_EQ(ParseInt64(c.text), c.whole);
    EXPECT_EQ(ParseUInt(c.text), c.unsignedWhole);
    std::optional<float> number32;
    // 5 and 1.5 are exact in float, so plain equality holds.
    if (c.number) number32 = static_cast<float>(*c.number);
    EXPECT_EQ(ParseFloat(c.text), number32);
    EXPECT_EQ(ParseDouble(c.text), c.number);
  }
}

}  // namespace
