/*
 * Reads a CSV table of rewards into groups by unlock level. RewardFromRow converts one row, and
 * LoadTextAsset decides which group it joins.
 */
#include "data/reward_unlock_data.h"

#include "data/cell_parse.h"
#include "data/csv_reader.h"
#include "data/data_error.h"
#include "platform/runtime/codecs.h"

namespace {

DataRewardUnlock RewardFromRow(const CSVRow& row, size_t rowNumber) {
  using namespace cellparse;
  const std::string where = "RewardUnlockData row " + std::to_string(rowNumber);
  DataRewardUnlock r;
  r.rewardType = EnumMember<TypeRewardUnlock>(Cell(row, "reward_type", where), true, where + " \"reward_type\"");
  r.idWarrior = WholeNumber(Cell(row, "id_warrior", where), where + " \"id_warrior\"");
  return r;
}

}  // namespace

DataRewardUnlock::DataRewardUnlock(const CSVRow& row) : DataRewardUnlock(RewardFromRow(row, 1)) {}

void RewardUnlockData::LoadTextAsset(const engine::TextAsset& dataText) {
  CSVTable rows = CSVReader::Read(dataText);
  std::vector<WrapData<DataRewardUnlock>> fresh;
  for (size_t i = 0; i < rows.size(); i++) {
    const size_t rowNumber = i + 1;
    const std::string where = "RewardUnlockData row " + std::to_string(rowNumber);
    // Text that is no whole number counts like an empty cell: levels "5", "", "8" give a group 5
    // with two rewards and a group 8 with one.
    if (auto level = engine::ParseInt(cellparse::Cell(rows[i], "level_unlock", where))) fresh.emplace_back(*level);
    // Tested after the line above, since this row may open the first group itself; back() needs
    // one to exist.
    if (fresh.empty()) throw DataError(where + ": a reward row before the first level");
    fresh.back().datas.push_back(RewardFromRow(rows[i], rowNumber));
  }
  listRewardData = std::move(fresh);
}

ENGINE_DEFINE_RECORD(DataRewardUnlock, rewardType, idWarrior)
template <>
ENGINE_DEFINE_RECORD(WrapData<DataRewardUnlock>, levelUnlock, datas)
ENGINE_DEFINE_RECORD(RewardUnlockData, listRewardData)
