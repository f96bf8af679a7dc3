/*
 * Turns numbers, times and item lists to and from text, switches game time on and off, and moves
 * the player record between memory and the scrambled store. The formatter walks its format string
 * once and hands each argument to ArgText, which picks the number formatting. Bad input is met in
 * three ways: the formatter returns a fixed error text, the parsers throw, and the record load
 * falls back to a new record. The pause flag is the one piece of state kept here.
 */
#include "core/utility_game.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "core/data_create_player.h"
#include "core/lenient_json.h"
#include "core/number_format.h"
#include "platform/device/application.h"
#include "platform/runtime/log.h"
#include "platform/runtime/text.h"
#include "platform/runtime/time.h"
#include "platform/store/json_utility.h"
#include "platform/store/scrambled_store.h"

// Pauses do not nest: one call ends any number of PauseGame calls, and the scale becomes 1
// whatever it was before the pause.
void UtilityGame::UnPauseGame() {
  engine::Time::SetTimeScale(1);
  IsGamePause = false;
}

void UtilityGame::PauseGame() {
  engine::Time::SetTimeScale(0);
  IsGamePause = true;
}

std::string UtilityGame::ConvertKMT(float num) {
  // Negative numbers of any size leave here too, in plain form, as do NaN and the infinities,
  // which the steps below could not scale.
  if (num < 10000.0f || !std::isfinite(num)) return engine::FormatFloat(num);
  struct Row {
    float bound, unit, divisor;
    const char* suffix;
  };
  // Bounds ascend, so the first one above the number picks the row, and T remains when none is.
  // The unit is a tenth of the suffix's value, which leaves one decimal: 1234567 takes the M row,
  // 12 whole units of 100000 make 1200000, and the result is "1.2M". Cutting instead of rounding
  // keeps 999999 at "999.9K" rather than "1000K".
  static const Row rows[] = {{1e6f, 100.0f, 1e3f, "K"}, {1e9f, 1e5f, 1e6f, "M"}, {1e12f, 1e8f, 1e9f, "B"}};
  Row r{0, 1e11f, 1e12f, "T"};
  for (const Row& row : rows)
    if (num < row.bound) {
      r = row;
      break;
    }
  // Whole units, then back: the product of two floats is exact in a double and rounds once to the
  // float that a 64-bit product would give, with no overflow however large the number is. Only the
  // very largest floats can round past the float range; they stay at its end.
  float units = std::trunc(num / r.unit);
  double whole = static_cast<double>(units) * static_cast<double>(r.unit);
  float a = whole > std::numeric_limits<float>::max() ? std::numeric_limits<float>::max() : static_cast<float>(whole);
  std::string text;
  FormatNumberPattern(a / r.divisor, "0.#", text);
  return text + r.suffix;
}

namespace {

// Writes `ok` only where a number meets a format, so the caller must set it to true beforehand.
std::string ArgText(const FormatArg& a, std::string_view pattern, bool& ok) {
  // A text takes no format, as in the platform's formatting.
  if (auto* s = std::get_if<std::string>(&a.value)) return *s;
  const NumberArg& n = std::get<NumberArg>(a.value);
  if (pattern.empty()) return FormatPlainNumber(n);
  std::string out;
  if (IsStandardNumberFormat(pattern)) {
    ok = FormatStandardNumber(n, pattern, out);
    return out;
  }
  // Custom patterns work on a double, so integers beyond 2^53 can lose their last digits here; the
  // standard formats above receive the exact bits. Signed values are read back through int64_t
  // because their bits were stored sign-extended.
  double v = !n.integral
                 ? n.value
                 : (n.isUnsigned ? static_cast<double>(n.bits) : static_cast<double>(static_cast<int64_t>(n.bits)));
  ok = FormatNumberPattern(v, pattern, out);
  return out;
}

}  // namespace

// Output built before an error is dropped, so a caller gets either the full text or the error
// text.
std::string UtilityGame::FormatList(const std::string& format, const std::vector<FormatArg>& args) {
  static const std::string kError = "Error Content!";
  std::string out;
  for (size_t i = 0; i < format.size();) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      return kError;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // The item ends at the first closing brace, so a pattern cannot contain one.
    size_t close = format.find('}', i);
    if (close == std::string::npos) return kError;
    std::string_view item(format.data() + i + 1, close - i - 1);
    std::string_view pattern;
    // The colon is split off before the comma is looked for; otherwise a comma inside a pattern,
    // as in "{0:#,##0}", would be read as an alignment.
    if (size_t colon = item.find(':'); colon != std::string_view::npos) {
      pattern = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    std::optional<int32_t> align;
    if (size_t comma = item.find(','); comma != std::string_view::npos) {
      align = engine::ParseInt(item.substr(comma + 1));
      if (!align) return kError;
      item = item.substr(0, comma);
    }
    auto index = engine::ParseInt(item);
    if (!index || *index < 0 || static_cast<size_t>(*index) >= args.size()) return kError;
    bool ok = true;
    std::string text = ArgText(args[static_cast<size_t>(*index)], pattern, ok);
    if (!ok) return kError;
    if (align) {
      // Widened before abs because the lowest int32_t has no positive counterpart in 32 bits. A
      // positive alignment pads on the left and a negative one on the right: "42" becomes "   42"
      // with 5 and "42   " with -5. Longer texts are not cut.
      size_t width = static_cast<size_t>(std::abs(static_cast<int64_t>(*align)));
      if (text.size() < width) {
        std::string pad(width - text.size(), ' ');
        text = *align > 0 ? pad + text : text + pad;
      }
    }
    out += text;
    i = close + 1;
  }
  return out;
}

DateTime UtilityGame::ConvertStringTime(const std::string& time) {
  if (time.size() < 14) throw std::invalid_argument("ConvertStringTime: \"" + time + "\" is shorter than 14 characters");
  // The digit check comes first because it rules out signs and spaces, and with at most four
  // digits the parse result can be dereferenced without a test.
  auto group = [&](size_t pos, size_t len) {
    std::string_view g(time.data() + pos, len);
    for (char c : g)
      if (c < '0' || c > '9') throw std::invalid_argument("ConvertStringTime: \"" + time + "\" is not a number");
    return *engine::ParseInt(g);
  };
  int y = group(0, 4), mo = group(4, 2), d = group(6, 2), h = group(8, 2), mi = group(10, 2), s = group(12, 2);
  // Digits alone do not make a date: a month of 13 passes the groups and is refused here.
  auto dt = DateTime::Make(y, mo, d, h, mi, s);
  if (!dt) throw std::invalid_argument("ConvertStringTime: \"" + time + "\" is not a valid date and time");
  return *dt;
}

std::vector<Item> UtilityGame::GetItemsFromString(std::string_view data) {
  std::vector<Item> items;
  for (;;) {
    size_t tilde = data.find('~');
    // Without a further "~" the count is npos and the piece is the whole rest. "a~~b" therefore
    // gives three pieces, the middle one empty, and an empty text gives one empty piece.
    items.emplace_back(data.substr(0, tilde));
    if (tilde == std::string_view::npos) return items;
    data.remove_prefix(tilde + 1);
  }
}

bool UtilityGame::IsNoneConnectInternet() {
  return engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
}

DataCreatePlayer UtilityGame::LoadDataCreatePlayer() {
  std::string text = engine::ObscuredPrefs::GetString(DataCreatePlayerObscured, "");
  if (text.empty()) return DataCreatePlayer();
  std::string error;
  DataCreatePlayer record;
  if (LenientJson::TryFromJson(text, record, &error)) return record;
  // Keep what could not be read, without overwriting an earlier unreadable copy.
  std::string key = DataCreatePlayerUnreadable;
  // Looks for the first free key: the plain name, then the name with 2, 3 and so on appended.
  for (int n = 2; engine::ObscuredPrefs::HasKey(key); ++n) key = std::string(DataCreatePlayerUnreadable) + engine::Str(n);
  engine::ObscuredPrefs::SetString(key, text);
  engine::LogError("[GameManager] the stored player record cannot be read (" + error + "); it is kept under \"" +
                   key + "\" and a new record is used");
  // A fresh record, not `record`, which the failed read may have partly filled.
  return DataCreatePlayer();
}

void UtilityGame::SaveUserData(const DataCreatePlayer& userData) {
  engine::ObscuredPrefs::SetString(DataCreatePlayerObscured, engine::JsonUtility::ToJson(userData));
}
