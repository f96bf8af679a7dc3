#pragma once
// The shop's items: bike skins and trails, and the asset that lists them.
#include <cstdint>
#include <string>
#include <vector>

#include "data/csv_row.h"
#include "platform/runtime/content.h"
#include "platform/runtime/reflection.h"
#include "platform/store/scrambled_store.h"

enum class TypeSkin : int32_t {
  Skin = 0,
  Trail = 1,
};
ENGINE_ENUM(TypeSkin, Skin, Trail)

// One shop item. Skin ids start at 0 and trail ids at 11; `name` is also the sprite name of its
// icon and, followed by "-lock", of its locked picture. id and name are kept masked in memory and
// read and written as plain values.
struct DataSkin {
  engine::ObscuredInt id = 0;
  engine::ObscuredString name;
  TypeSkin type = TypeSkin::Skin;

  DataSkin() = default;
  DataSkin(int32_t id, const std::string& name, TypeSkin type) : id(id), name(name), type(type) {}
  // From a row of CSVReader::Read with the columns "id", "skin_type" and "name"; throws DataError.
  explicit DataSkin(const CSVRow& row);

  bool operator==(const DataSkin&) const = default;

  ENGINE_REFLECT(DataSkin)
};

// Data asset "Configuration/SkinData": every shop item in table order.
struct SkinData {
  std::vector<DataSkin> skinDatas;

  // Refills skinDatas from a CSV table. The list is replaced only when every row was read, so a
  // failing row (DataError) leaves the previous table whole.
  void LoadTextAsset(const engine::TextAsset& dataText);

  ENGINE_REFLECT(SkinData)
};
