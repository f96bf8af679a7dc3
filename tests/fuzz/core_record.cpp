// The stored player record, read leniently as the game reads it: any text must either be refused or
// read into a record that the strict reader takes back unchanged once written (the game saves the
// record it loaded). The save kit's list files go through the same reader and may only be refused
// with a JsonError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/data_create_player.h"
#include "core/lenient_json.h"
#include "core/save_kit.h"
#include "core/time_in_game.h"
#include "platform/store/json_utility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)JsonHelper::FromJson<TimeInGame>(text);
  } catch (const engine::JsonError&) {
  }
  DataCreatePlayer record;
  std::string error;
  if (!LenientJson::TryFromJson(text, record, &error)) return 0;
  std::string once;
  try {
    once = engine::JsonUtility::ToJson(record);
  } catch (const engine::JsonError&) {
    return 0;  // a text field that is not UTF-8 cannot be written as JSON; the store keeps such bytes
  }
  DataCreatePlayer again;
  if (!engine::JsonUtility::TryFromJson(once, again, &error)) std::abort();
  if (engine::JsonUtility::ToJson(again) != once) std::abort();
  return 0;
}
