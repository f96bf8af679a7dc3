/*
 * Carries arbitrary bytes through JSON. Put runs the UTF-8 check on the value and picks the field
 * name by the result; Get looks for either name and undoes the encoding. The name is the sole mark
 * of the form used, so the suffix must stay the same in both. No state is kept between calls.
 */
#include "platform/store/byte_text.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace engine::bytetext {

bool IsValidUtf8(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    else return false;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // `minimum` is indexed by sequence length and catches overlong forms: C0 AF has len 2 and
    // gives cp 0x2F, below 0x80, so it fails.
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  // One byte left over: "M" (77) gives the sextets 19 and 16, hence "TQ==".
  if (rest == 1) {
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int a = Sextet(text[i]), b = Sextet(text[i + 1]);
    if (a < 0 || b < 0) return std::nullopt;
    int pad = 0;
    // '=' counts as padding only at the end of the last group; anywhere else Sextet returns -1 for
    // it and the text is refused.
    if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
    int c = pad >= 2 ? 0 : Sextet(text[i + 2]);
    int d = pad >= 1 ? 0 : Sextet(text[i + 3]);
    if (c < 0 || d < 0) return std::nullopt;
    // Only the canonical form: padding bits must be zero, so each text decodes from one encoding.
    if ((pad == 2 && (b & 0x0F)) || (pad == 1 && (c & 0x03))) return std::nullopt;
    // For "TQ==" a is 19 and b is 16, so the top byte is 19 * 4 + 1 = 77, "M". "TR==" was refused
    // above, because b is 17 and its low four bits are not zero.
    uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
    out += static_cast<char>((v >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

void Put(Json& obj, const std::string& field, const std::string& value) {
  if (IsValidUtf8(value)) obj[field] = value;
  else obj[field + "_b64"] = Base64Encode(value);
}

bool Get(const Json& obj, const std::string& field, std::string& out) {
  if (!obj.is_object()) return false;
  auto it = obj.find(field);
  if (it != obj.end()) {
    // A plain field of another type is an error, and the base64 name is not tried then. `out` is
    // left as it was whenever the result is false.
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  }
  it = obj.find(field + "_b64");
  if (it == obj.end() || !it->is_string()) return false;
  auto bytes = Base64Decode(it->get_ref<const std::string&>());
  if (!bytes) return false;
  out = std::move(*bytes);
  return true;
}

}  // namespace engine::bytetext
