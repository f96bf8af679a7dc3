#pragma once
// Shared game utilities: preference key names, pause of game time, short number texts, a safe
// string formatter, small parsers, and the player record's load and save.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "core/item.h"
#include "core/number_format.h"

class DataCreatePlayer;

// One argument of UtilityGame::Format: a text, or a number with its kind.
struct FormatArg {
  std::variant<std::string, NumberArg> value;
  FormatArg(std::string s) : value(std::move(s)) {}
  FormatArg(const char* s) : value(std::string(s ? s : "")) {}
  FormatArg(char c) : value(std::string(1, c)) {}
  FormatArg(bool b) : value(std::string(b ? "True" : "False")) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  FormatArg(T v) {
    NumberArg n;
    n.integral = true;
    n.bits = static_cast<uint64_t>(v);  // sign-extended: two's complement of the value
    n.isUnsigned = std::is_unsigned_v<T>;
    n.bytes = static_cast<int>(sizeof(T));
    value = n;
  }
  FormatArg(float v) {
    NumberArg n;
    n.value = v;
    n.single = true;
    value = n;
  }
  FormatArg(double v) {
    NumberArg n;
    n.value = v;
    value = n;
  }
};

class UtilityGame {
 public:
  static constexpr const char* DataCreatePlayerObscured = "dataCreatePlayerObscured";
  static constexpr const char* VolumeMusic = "VolumeMusic";
  static constexpr const char* VolumeSoundFx = "VolumeSoundFx";
  static constexpr const char* IsRemoveAds = "IsRemoveAds";
  static constexpr const char* LanguageSetting = "LanguageSetting";
  // Where an unreadable stored record is kept, so that it is never lost.
  static constexpr const char* DataCreatePlayerUnreadable = "dataCreatePlayerObscured.corrupt";
  static inline bool IsGamePause = false;

  static void UnPauseGame();
  static void PauseGame();
  // 12345 -> "12.3K", 9999 -> "9999".
  static std::string ConvertKMT(float num);
  // Composite formatting in the invariant culture: "{0}", "{1,5}" (alignment), "{0:N2}" (standard
  // numeric formats, see number_format.h), "{0:0.#}" (custom patterns of 0, # and .), "{{" and "}}".
  // Any error (a bad item, a missing argument, a format the argument does not take) gives
  // "Error Content!".
  static std::string FormatList(const std::string& format, const std::vector<FormatArg>& args);
  template <class... A>
  static std::string Format(const std::string& format, A&&... args) {
    return FormatList(format, std::vector<FormatArg>{FormatArg(std::forward<A>(args))...});
  }
  // 14 digits yyyyMMddHHmmss, no time zone. Throws std::invalid_argument when it is not such a text.
  static DateTime ConvertStringTime(const std::string& time);
  // One Item per piece between "~" (empty pieces included), in order. A piece that is not an item
  // text throws std::invalid_argument and no list is returned.
  static std::vector<Item> GetItemsFromString(std::string_view data);
  static int32_t GetEnemyID(int32_t id) { return id + 1000; }
  static bool IsNoneConnectInternet();

  // The player record in the scrambled store, read leniently (LenientJson): a record of another
  // version loads. A stored text that still cannot be read is logged, kept under
  // DataCreatePlayerUnreadable, and a new record is returned.
  static DataCreatePlayer LoadDataCreatePlayer();
  static void SaveUserData(const DataCreatePlayer& userData);
};
