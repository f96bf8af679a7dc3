// Item texts ("kind:id:value", several joined by "~"): any bytes either give one item per piece,
// each of which reads back the same from its plain numeric form, or are refused as a whole with
// std::invalid_argument.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/item.h"
#include "core/utility_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<Item> items;
  try {
    items = UtilityGame::GetItemsFromString(text);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (items.size() != static_cast<size_t>(std::count(text.begin(), text.end(), '~')) + 1) std::abort();
  for (const Item& item : items) {
    std::string plain = std::to_string(static_cast<int32_t>(item.type)) + ":" + std::to_string(item.id) + ":" +
                        std::to_string(item.value);
    Item back(plain);
    if (back.type != item.type || back.id != item.id || back.value != item.value) std::abort();
  }
  return 0;
}
