#pragma once
// Unlock rewards grouped by the level that unlocks them.
#include <cstdint>
#include <vector>

#include "data/csv_row.h"
#include "platform/runtime/content.h"
#include "platform/runtime/reflection.h"
#include "platform/store/scrambled_store.h"

enum class TypeRewardUnlock : int32_t {
  Warrior = 0,
  Tower = 1,
};
ENGINE_ENUM(TypeRewardUnlock, Warrior, Tower)

// One reward row. Whole numbers here are kept masked in memory.
struct DataRewardUnlock {
  TypeRewardUnlock rewardType = TypeRewardUnlock::Warrior;
  engine::ObscuredInt idWarrior = 0;

  DataRewardUnlock() = default;
  DataRewardUnlock(TypeRewardUnlock rewardType, int32_t idWarrior) : rewardType(rewardType), idWarrior(idWarrior) {}
  // From a row of CSVReader::Read with the columns "reward_type" and "id_warrior"; throws DataError.
  explicit DataRewardUnlock(const CSVRow& row);

  bool operator==(const DataRewardUnlock&) const = default;

  ENGINE_REFLECT(DataRewardUnlock)
};

// A group of rows that share one unlock level.
template <class T>
struct WrapData {
  engine::ObscuredInt levelUnlock = 0;
  std::vector<T> datas;

  WrapData() = default;
  explicit WrapData(int32_t levelUnlock) : levelUnlock(levelUnlock) {}

  ENGINE_REFLECT(WrapData)
};
template <>
const engine::TypeInfo& WrapData<DataRewardUnlock>::StaticType();

// Data asset "Configuration/RewardUnlockData".
struct RewardUnlockData {
  std::vector<WrapData<DataRewardUnlock>> listRewardData;

  // Refills listRewardData from a CSV table: a whole number in "level_unlock" starts a group, which
  // that row and the rows below it without a level join. The list is replaced only when every row
  // was read (DataError otherwise).
  void LoadTextAsset(const engine::TextAsset& dataText);

  ENGINE_REFLECT(RewardUnlockData)
};
