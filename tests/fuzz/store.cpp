// Store files from disk: decoding any bytes must never crash, and whatever decodes must survive
// being written and read again unchanged (the store rewrites the file at its next change).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/runtime/codecs.h"
#include "platform/store/byte_text.h"
#include "platform/store/json_utility.h"
#include "platform/store/store_file.h"

namespace {

// Feeds the same bytes to four readers: the two store file formats, the Base64 decoder and the
// JSON record reader. For the first three, input that is refused passes, but input that is
// accepted must survive encoding again, and a mismatch aborts so that the fuzzer records it.
// FuzzRecord gives the JSON reader a text, an integer and a list of floats to fill.
struct FuzzRecord {
  std::string name;
  int count = 0;
  std::vector<float> values;
  ENGINE_REFLECT(FuzzRecord)
};
ENGINE_DEFINE_RECORD(FuzzRecord, name, count, values)

bool SameTable(const engine::StoreTable& a, const engine::StoreTable& b) {
  // Equal sizes let the loop below advance both iterators while testing only one for the end.
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    // Entries are compared pairwise in iteration order. Matching alternatives here also make the
    // std::get below unable to throw.
    if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
    if (auto* f = std::get_if<float>(&ia->second)) {
      float g = std::get<float>(ib->second);
      // NaN differs from itself, so a plain comparison would report a stored NaN as changed; two
      // NaNs count as equal here.
      if (!(*f == g || (*f != *f && g != g))) return false;
    } else if (ia->second != ib->second) {
      return false;
    }
  }
  return true;
}

void RoundTrip(std::string_view bytes, bool (*decode)(std::string_view, engine::StoreTable&, std::string&),
               std::string (*encode)(const engine::StoreTable&)) {
  engine::StoreTable first, second;
  std::string error;
  if (!decode(bytes, first, error)) return;
  // The second decode must succeed as well: an encoder whose output its own decoder refuses is a
  // failure.
  if (!decode(encode(first), second, error) || !SameTable(first, second)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RoundTrip(bytes, &engine::DecodePrefsFile, &engine::EncodePrefsFile);
  RoundTrip(bytes, &engine::DecodeScrambledFile, &engine::EncodeScrambledFile);
  if (auto decoded = engine::bytetext::Base64Decode(bytes)) {
    // Stricter than comparing decoded data: the text itself must come back. If "QR==" were
    // accepted as the byte for "A", encoding would give "QQ==" and abort.
    if (engine::bytetext::Base64Encode(*decoded) != bytes) std::abort();
  }
  FuzzRecord r;
  // The result is ignored, as both success and refusal are fine.
  engine::JsonUtility::TryFromJson(bytes, r);
  return 0;
}
