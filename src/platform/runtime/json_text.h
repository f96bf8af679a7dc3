#pragma once
// Text from outside the program (content, saves, stores, scripts, settings) read as JSON, with a
// bound on how deep arrays and objects nest. Much of what reads, copies, compares or writes a JSON
// value recurses once per level, so a damaged or hand-made file nesting hundreds of thousands of
// levels would overflow the stack long after the parse itself succeeded. Such text is refused as
// if it were not JSON, so every reader gives it the message it gives any text that is not JSON.
#include <string_view>

#include "platform/runtime/reflection.h"

namespace engine {

// Arrays and objects nested within one another, the outermost counting as 1. The deepest shipped
// file nests 14; the rest is room for hand-made content.
inline constexpr int kMaxJsonDepth = 128;

// `text` as JSON; a discarded value (is_discarded()) when it is not JSON or nests deeper than
// kMaxJsonDepth. Never throws for the text's sake.
Json ParseJsonText(std::string_view text);

}  // namespace engine
