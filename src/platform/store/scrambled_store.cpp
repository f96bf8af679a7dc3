/*
 * Keeps texts and flags in a process-wide KeyValueStore on scrambled.json, and supplies the masks
 * and the reflection codec for the in-memory masked types. The two halves are independent: the
 * store is handed plain values and its encode function deals with the file, while NewMask serves
 * only values held in memory.
 */
#include "platform/store/scrambled_store.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/runtime/codecs.h"
#include "platform/store/store_file.h"

namespace engine {

namespace {
KeyValueStore& Store() {
  static KeyValueStore s("scrambled.json", &EncodeScrambledFile, &DecodeScrambledFile, /*writeThrough=*/true);
  return s;
}
}  // namespace

namespace detail {
uint64_t NewMask() {
  static const uint64_t seed = [] {
    std::random_device rd;
    return (uint64_t(rd()) << 32) ^ rd() ^
           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }();
  static std::atomic<uint64_t> counter{0};
  // Each call mixes a different counter value, and the steps below can be undone on 64 bits, so
  // two calls cannot meet on the same x here. Relaxed order is enough because only the uniqueness
  // of the count matters.
  uint64_t x = seed + 0x9e3779b97f4a7c15ull * (counter.fetch_add(1, std::memory_order_relaxed) + 1);
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  x ^= x >> 31;
  // The low half is tested because 32-bit ObscuredNumbers keep just that part: 0x1234567800000000
  // would become mask 0 in an ObscuredInt.
  if (static_cast<uint32_t>(x) == 0) x |= 0x5bd1e995u;  // a zero mask would leave the value in the clear
  return x;
}
}  // namespace detail

std::string ObscuredPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  auto v = Store().Get(key);
  if (v) {
    if (auto* s = std::get_if<std::string>(&*v)) return *s;
  }
  return defaultValue;
}
void ObscuredPrefs::SetString(const std::string& key, const std::string& value) { Store().Set(key, value); }
bool ObscuredPrefs::GetBool(const std::string& key, bool defaultValue) {
  auto v = Store().Get(key);
  if (v) {
    // A key that holds a text gives the default, even if the text reads "true".
    if (auto* b = std::get_if<bool>(&*v)) return *b;
  }
  return defaultValue;
}
void ObscuredPrefs::SetBool(const std::string& key, bool value) { Store().Set(key, value); }
bool ObscuredPrefs::HasKey(const std::string& key) { return Store().Has(key); }
void ObscuredPrefs::DeleteKey(const std::string& key) { Store().Delete(key); }
void ObscuredPrefs::DeleteAll() { Store().Clear(); }
bool ObscuredPrefs::Save() { return Store().Save(); }
void ObscuredPrefs::Reload() { Store().Reload(); }

const TypeDesc& Codec<ObscuredString>::Desc() {
  static const TypeDesc d = [] {
    TypeDesc d = detail::MakeDesc<ObscuredString>(Kind::String, "string");
    d.read = [](void* v, const Json& j, LoadContext& ctx, std::string& e) {
      std::string plain;
      // Reads by the rules of a plain string first, so a failed read leaves the target unchanged;
      // the assignment then masks the text with the target's own mask.
      if (!DescOf<std::string>().read(&plain, j, ctx, e)) return false;
      *static_cast<ObscuredString*>(v) = plain;
      return true;
    };
    // Writes the unmasked text: masks differ from run to run, so masked bytes could not be read
    // back later.
    d.write = [](const void* v) { return Json(static_cast<const ObscuredString*>(v)->Get()); };
    return d;
  }();
  return d;
}

}  // namespace engine
