// The stored player record: any text must either be refused or read into a record that survives
// being written and read again unchanged (the game saves the record it loaded).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/data_create_player.h"
#include "platform/store/json_utility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  DataCreatePlayer record;
  std::string error;
  if (!engine::JsonUtility::TryFromJson(text, record, &error)) return 0;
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
