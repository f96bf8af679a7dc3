#pragma once
// A shop item: a bike skin or a trail. The player record owns and selects items by it; the skin data
// asset (data/data_skin.h) lists them.
#include <cstdint>
#include <string>

#include "platform/runtime/reflection.h"
#include "platform/store/scrambled_store.h"

enum class TypeSkin : int32_t {
  Skin = 0,
  Trail = 1,
};
ENGINE_ENUM(TypeSkin, Skin, Trail)

// Skin ids start at 0 and trail ids at 11; `name` is also the sprite name of its icon and, followed
// by "-lock", of its locked picture. id and name are kept masked in memory and read and written as
// plain values.
struct DataSkin {
  engine::ObscuredInt id = 0;
  engine::ObscuredString name;
  TypeSkin type = TypeSkin::Skin;

  DataSkin() = default;
  DataSkin(int32_t id, const std::string& name, TypeSkin type) : id(id), name(name), type(type) {}

  bool operator==(const DataSkin&) const = default;

  ENGINE_REFLECT(DataSkin)
};
