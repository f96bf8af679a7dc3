// The simple table dialect and the importers built on it. Reading text never fails; the importers
// either succeed or throw DataError, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/csv_helper.h"
#include "data/csv_reader.h"
#include "data/data_error.h"
#include "data/data_skin.h"
#include "data/reward_unlock_data.h"
#include "quiet_log.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Grouping warns for every table without tags.
  fuzzsupport::QuietLog();
  engine::TextAsset asset{std::string(reinterpret_cast<const char*>(data), size), "fuzz"};

  CSVTable rows = CSVReader::Read(asset);
  for (const CSVRow& row : rows)
    for (auto& [key, cell] : row) {
      // Cleaned cells never keep the comma stand-in or a quote at either end.
      Check(cell.find('|') == std::string::npos);
      Check(cell.empty() || (cell.front() != '"' && cell.back() != '"'));
    }
  CSVTable lowered = CSVReader::Read(asset.text, true);
  Check(lowered.size() == rows.size());

  try {
    CSVReader::ReadPro(asset);
  } catch (const DataError&) {
  }
  try {
    CSVHelper::getListGroupCSV(rows, "level_unlock");
  } catch (const DataError&) {
  }
  size_t grouped = 0;
  for (auto& g : CSVHelper::GetListGroupCSV(rows, "id")) grouped += g.size();
  Check(grouped == rows.size());

  SkinData skins;
  try {
    skins.LoadTextAsset(asset);
    Check(skins.skinDatas.size() == rows.size());
  } catch (const DataError&) {
    Check(skins.skinDatas.empty());
  }
  RewardUnlockData rewards;
  try {
    rewards.LoadTextAsset(asset);
  } catch (const DataError&) {
    Check(rewards.listRewardData.empty());
  }
  return 0;
}
