/*
 * Reads JSON into a record with two enum members of different width and checks which integers are
 * accepted. Macros register the enums' value names and the record's fields. Each row of a table is
 * parsed into a fresh record, then the result, both members and the error text are compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/runtime/codecs.h"
#include "platform/runtime/reflection.h"

namespace reflecttest {
enum class Wide : int32_t { A = 0, B = 1, Far = 2000000000 };
enum class Small : uint8_t { X = 0, Y = 1 };
}  // namespace reflecttest

ENGINE_ENUM(reflecttest::Wide, A, B, Far)
ENGINE_ENUM(reflecttest::Small, X, Y)

namespace reflecttest {

struct Flags {
  // Neither default is zero, so a large number wrapped to 0 would show up as A or X instead of
  // passing for an untouched member.
  Wide wide = Wide::B;
  Small small = Small::Y;
  ENGINE_REFLECT(Flags)
};
ENGINE_DEFINE_RECORD(Flags, wide, small)

// An integer that the enum's type cannot hold is a wrong value, not a silent wrap (2^32 would
// become A, 256 would become X).
TEST(EnumCodec, IntegersOutsideTheUnderlyingTypeAreRefused) {
  struct Case {
    const char* json;
    // Only the range of the underlying type decides: 255 names no value of Small, yet it reads.
    bool reads;
    Wide wide;
    Small small;
  } cases[] = {
      {R"({"wide": 0, "small": 1})", true, Wide::A, Small::Y},
      {R"({"wide": "Far", "small": "X"})", true, Wide::Far, Small::X},
      {R"({"wide": 2000000000})", true, Wide::Far, Small::Y},
      {R"({"wide": -2147483648})", true, static_cast<Wide>(INT32_MIN), Small::Y},
      {R"({"wide": 4294967296})", false, Wide::B, Small::Y},
      {R"({"wide": 2147483648})", false, Wide::B, Small::Y},
      {R"({"wide": -2147483649})", false, Wide::B, Small::Y},
      {R"({"wide": 18446744073709551615})", false, Wide::B, Small::Y},
      {R"({"small": 255})", true, Wide::B, static_cast<Small>(255)},
      {R"({"small": 256})", false, Wide::B, Small::Y},
      {R"({"small": -1})", false, Wide::B, Small::Y},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Flags out;
    out.wide = Wide::B;
    std::string error;
    EXPECT_EQ(engine::FromJson(engine::Json::parse(c.json), out, error), c.reads) << error;
    // A refused row must leave both members at their defaults, and a key missing from the JSON
    // leaves its member alone too.
    EXPECT_EQ(out.wide, c.wide);
    EXPECT_EQ(out.small, c.small);
    if (!c.reads) {
      EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    }
  }
}

}  // namespace reflecttest
