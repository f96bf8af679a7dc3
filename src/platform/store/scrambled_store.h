#pragma once
// The scrambled store: texts and flags by key in "scrambled.json" in the data folder, keys and values
// scrambled so that they cannot be read or edited at a glance. This is obfuscation, not security.
// Like the preferences store, every change is visible at once and written to the file at once.
//
// Also here: the scrambled value types that keep ids and amounts XOR-masked in memory. They read and
// write as their plain value everywhere, reflected fields and JSON included.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/runtime/reflection.h"

namespace engine {

class ObscuredPrefs {
 public:
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool GetBool(const std::string& key, bool defaultValue = false);
  static void SetBool(const std::string& key, bool value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Retries a write that failed; true when the file holds every change.
  static bool Save();
  // Forgets the values in memory; the next access reads the file (tests, a simulated restart).
  static void Reload();
};

namespace detail {
// A fresh mask for each value, so equal values look different in memory.
uint64_t NewMask();
}  // namespace detail

// A number kept XOR-masked in memory. T is the plain type, Bits an unsigned type of the same size.
template <class T, class Bits>
class ObscuredNumber {
  static_assert(sizeof(T) == sizeof(Bits));

 public:
  using value_type = T;
  ObscuredNumber() : ObscuredNumber(T{}) {}
  ObscuredNumber(T value) : mask_(static_cast<Bits>(detail::NewMask())) { Set(value); }
  ObscuredNumber& operator=(T value) {
    Set(value);
    return *this;
  }
  operator T() const { return Get(); }

  T Get() const {
    Bits b = stored_ ^ mask_;
    T v;
    std::memcpy(&v, &b, sizeof v);
    return v;
  }
  void Set(T value) {
    Bits b;
    std::memcpy(&b, &value, sizeof b);
    stored_ = b ^ mask_;
  }

  ObscuredNumber& operator+=(T d) { return *this = Get() + d; }
  ObscuredNumber& operator-=(T d) { return *this = Get() - d; }
  ObscuredNumber& operator++() { return *this += T(1); }
  ObscuredNumber& operator--() { return *this -= T(1); }
  T operator++(int) {
    T old = Get();
    ++*this;
    return old;
  }
  T operator--(int) {
    T old = Get();
    --*this;
    return old;
  }

 private:
  Bits mask_;
  Bits stored_ = 0;
};

using ObscuredInt = ObscuredNumber<int32_t, uint32_t>;
using ObscuredLong = ObscuredNumber<int64_t, uint64_t>;
using ObscuredFloat = ObscuredNumber<float, uint32_t>;

// A text kept XOR-masked in memory.
class ObscuredString {
 public:
  ObscuredString() : mask_(detail::NewMask()) {}
  ObscuredString(std::string_view s) : ObscuredString() { Set(s); }
  ObscuredString(const char* s) : ObscuredString(std::string_view(s)) {}
  ObscuredString(const std::string& s) : ObscuredString(std::string_view(s)) {}
  ObscuredString& operator=(std::string_view s) {
    Set(s);
    return *this;
  }
  ObscuredString& operator=(const std::string& s) { return *this = std::string_view(s); }
  ObscuredString& operator=(const char* s) { return *this = std::string_view(s); }
  operator std::string() const { return Get(); }

  std::string Get() const {
    std::string s = stored_;
    Apply(s);
    return s;
  }
  void Set(std::string_view s) {
    stored_.assign(s);
    Apply(stored_);
  }
  size_t size() const { return stored_.size(); }
  bool empty() const { return stored_.empty(); }

  // One exact overload per text type, so that no comparison needs a conversion to pick one.
  friend bool operator==(const ObscuredString& a, const ObscuredString& b) { return a.Get() == b.Get(); }
  friend bool operator==(const ObscuredString& a, const std::string& b) { return a.Get() == b; }
  friend bool operator==(const ObscuredString& a, std::string_view b) { return a.Get() == b; }
  friend bool operator==(const ObscuredString& a, const char* b) { return a.Get() == b; }
  friend std::string operator+(const ObscuredString& a, const std::string& b) { return a.Get() + b; }
  friend std::string operator+(const ObscuredString& a, const char* b) { return a.Get() + b; }
  friend std::string operator+(const std::string& a, const ObscuredString& b) { return a + b.Get(); }
  friend std::string operator+(const char* a, const ObscuredString& b) { return a + b.Get(); }

 private:
  void Apply(std::string& s) const {
    for (size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<char>(static_cast<unsigned char>(s[i]) ^ ((mask_ >> (8 * (i % 8))) & 0xFF));
  }
  uint64_t mask_;
  std::string stored_;
};

// Reflection reads and writes scrambled values as their plain type.
template <class T, class Bits>
struct Codec<ObscuredNumber<T, Bits>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      using O = ObscuredNumber<T, Bits>;
      TypeDesc d = detail::MakeDesc<O>(DescOf<T>().kind, DescOf<T>().name.c_str());
      d.read = [](void* v, const Json& j, LoadContext& ctx, std::string& e) {
        T plain{};
        if (!DescOf<T>().read(&plain, j, ctx, e)) return false;
        *static_cast<O*>(v) = plain;
        return true;
      };
      d.write = [](const void* v) {
        T plain = *static_cast<const O*>(v);
        return DescOf<T>().write(&plain);
      };
      return d;
    }();
    return d;
  }
};

template <>
struct Codec<ObscuredString> {
  static const TypeDesc& Desc();
};

}  // namespace engine
