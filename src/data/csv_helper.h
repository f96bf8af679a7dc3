#pragma once
// Row grouping for the simple table dialect, and the component that holds the two table assets.
#include <string>
#include <vector>

#include "data/csv_row.h"
#include "platform/runtime/content.h"
#include "platform/runtime/object.h"

class CSVHelper : public engine::Component {
  ENGINE_COMPONENT(CSVHelper)

 public:
  static constexpr int NUMBER_RESOURCE_MAX = 20;

  // Groups cut where the text tag in column `tagSeparator` changes; rows without a tag join the group
  // above them. No tagged row at all: a warning and one group holding every row.
  static std::vector<CSVTable> GetListGroupCSV(const CSVTable& csvData, const std::string& tagSeparator);
  // The same with whole-number tags; no tagged row at all throws DataError.
  static std::vector<CSVTable> getListGroupCSV(const CSVTable& csvData, const std::string& tagSeparator);
  // The whole number between the first and the second "_" of a file name ("level_12" gives 12).
  static int GetIdFromFileName(const std::string& filename);
};

class LoadDataHelper : public engine::Component {
  ENGINE_COMPONENT(LoadDataHelper)

 public:
  engine::Asset<engine::TextAsset> dataTextRewardUnlock;
  engine::Asset<engine::TextAsset> dataTextSkin;

  // The whole text of a file; throws DataError when it cannot be read.
  std::string ReadDataText(const std::string& pathFile);
  // Creates the folder (and its parents) when it does not exist.
  void CreateDirectory(const std::string& path);
  void LoadAllData() {}
  void LoadDataRewardUnlock() {}
  void LoadDataClothes() {}
};
