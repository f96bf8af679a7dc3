#pragma once
// The asset that lists the shop's items (bike skins and trails).
#include <vector>

#include "core/skin_item.h"
#include "data/csv_row.h"
#include "platform/runtime/content.h"
#include "platform/runtime/reflection.h"

// A shop item from a row of CSVReader::Read with the columns "id", "skin_type" and "name"; throws
// DataError.
DataSkin DataSkinFromRow(const CSVRow& row);

// Data asset "Configuration/SkinData": every shop item in table order.
struct SkinData {
  std::vector<DataSkin> skinDatas;

  // Refills skinDatas from a CSV table. The list is replaced only when every row was read, so a
  // failing row (DataError) leaves the previous table whole.
  void LoadTextAsset(const engine::TextAsset& dataText);

  ENGINE_REFLECT(SkinData)
};
