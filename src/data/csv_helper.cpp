/*
 * Cuts a table into runs of rows by a tag column, and reads files and creates folders for data
 * loading. Both grouping functions make one pass, collecting rows until a different tag closes the
 * group, and take their tags from TagOf. They differ in how tags compare, as text or as numbers,
 * and in what a table without tags leads to.
 */
#include "data/csv_helper.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/cell_parse.h"
#include "data/data_error.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/text.h"

namespace {

// The row's tag cell, trimmed; empty when the row has no tag.
std::string TagOf(const CSVRow& row, const std::string& column) {
  // A missing column, an empty cell and a cell of blanks all count as untagged.
  auto it = row.find(column);
  if (it == row.end() || it->second.empty()) return "";
  return std::string(engine::Trim(it->second));
}

}  // namespace

std::vector<CSVTable> CSVHelper::GetListGroupCSV(const CSVTable& csvData, const std::string& tagSeparator) {
  std::vector<CSVTable> result;
  CSVTable group;
  std::string current;
  for (const CSVRow& row : csvData) {
    std::string tag = TagOf(row, tagSeparator);
    if (!tag.empty()) {
      // The first tag closes nothing, so untagged rows above it belong to the first group. Groups
      // are runs, not collections: tags A, blank, B, A give three groups, of two, one and one
      // rows.
      if (current.empty()) current = tag;
      if (tag != current) {
        result.push_back(std::move(group));
        group.clear();
        current = tag;
      }
    }
    group.push_back(row);
  }
  // No tag change follows the last group, so it is added after the loop.
  if (!current.empty()) result.push_back(std::move(group));
  if (result.empty()) {
    engine::LogWarning("Load Group csv count = 0");
    result.push_back(csvData);
  }
  return result;
}

std::vector<CSVTable> CSVHelper::getListGroupCSV(const CSVTable& csvData, const std::string& tagSeparator) {
  std::vector<CSVTable> result;
  CSVTable group;
  // Holds -1 until the first tag is read.
  int current = -1;
  for (size_t i = 0; i < csvData.size(); i++) {
    const CSVRow& row = csvData[i];
    std::string text = TagOf(row, tagSeparator);
    if (!text.empty()) {
      // The row number in the message starts at 1 with the first data row; the header is not
      // counted.
      int tag = cellparse::WholeNumber(text, "row " + std::to_string(i + 1) + " \"" + tagSeparator + "\"");
      if (current == -1) current = tag;
      if (tag != current) {
        result.push_back(std::move(group));
        group.clear();
        current = tag;
      }
    }
    group.push_back(row);
  }
  if (current != -1) result.push_back(std::move(group));
  if (result.empty()) throw DataError("result must not null");
  return result;
}

int CSVHelper::GetIdFromFileName(const std::string& filename) {
  size_t first = filename.find('_');
  if (first == std::string::npos) throw DataError("\"" + filename + "\" has no \"_\"");
  size_t second = filename.find('_', first + 1);
  // For "level_12_boss" the underscores are at 5 and 8, so two characters from 6 give "12".
  // Without a second underscore the rest of the name is taken, so "level_12.csv" yields "12.csv"
  // and throws.
  std::string part = filename.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  return cellparse::WholeNumber(part, "id of \"" + filename + "\"");
}

std::string LoadDataHelper::ReadDataText(const std::string& pathFile) {
  // Binary mode keeps the line breaks as they are in the file.
  std::ifstream in(pathFile, std::ios::binary);
  if (!in) throw DataError("Cannot read \"" + pathFile + "\"");
  std::ostringstream s;
  s << in.rdbuf();
  // Tests the file stream, not `s`: copying an empty file sets the fail bit on `s`, yet an empty
  // text is a valid result.
  if (in.bad()) throw DataError("Cannot read \"" + pathFile + "\"");
  return s.str();
}

void LoadDataHelper::CreateDirectory(const std::string& path) {
  // With an error code these calls report file system failures without throwing filesystem_error,
  // so callers get a DataError.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) std::filesystem::create_directories(path, ec);
  if (ec) throw DataError("Cannot create the folder \"" + path + "\": " + ec.message());
}

ENGINE_DEFINE_COMPONENT(CSVHelper, engine::Component)
ENGINE_DEFINE_COMPONENT(LoadDataHelper, engine::Component, dataTextRewardUnlock, dataTextSkin)
