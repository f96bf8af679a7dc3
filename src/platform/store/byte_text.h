#pragma once
// Byte-exact text in JSON. JSON strings hold only valid UTF-8, but stored values may be any bytes
// (control characters, truncated sequences, Latin-1). A value is written as a plain JSON string when
// it is valid UTF-8 and otherwise as base64 of its bytes under the field name with "_b64" appended;
// readers accept either form, so every byte string reads back unchanged.
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/reflection.h"

namespace engine::bytetext {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);

std::string Base64Encode(std::string_view bytes);
// Standard alphabet with padding; nullopt on any other character or a bad length.
std::optional<std::string> Base64Decode(std::string_view text);

// Sets obj[field] or obj[field + "_b64"] as described above.
void Put(Json& obj, const std::string& field, const std::string& value);
// Reads what Put wrote. False when neither form is present or the value has the wrong shape.
bool Get(const Json& obj, const std::string& field, std::string& out);

}  // namespace engine::bytetext
