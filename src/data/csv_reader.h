#pragma once
// The simple table dialect of the game's data tables: lines split on any line break, cells split on
// a separator pattern, no quoting. Double quotes at a cell's ends are dropped and "|" stands for a
// comma inside a cell.
#include <map>
#include <string>
#include <vector>

#include "data/csv_row.h"
#include "platform/runtime/content.h"

// Column table: column name -> that column's cells, in line order.
using CSVColumns = std::map<std::string, std::vector<std::string>>;

class CSVReader {
 public:
  static inline const std::string SPLIT_RE = ",";
  static inline const std::string LINE_SPLIT_RE = "\r\n|\n\r|\n|\r";
  static inline const std::string TRIM_CHARS = "\"";
  static constexpr char comma = '|';

  // Rows of the asset's text, column names exactly as written.
  static CSVTable Read(const engine::TextAsset& data);
  // ReadSpecialSplit(content, lowerCaseKey, SPLIT_RE).
  static CSVTable Read(const std::string& content, bool lowerCaseKey);
  // Rows of `content`, cells split by the regular expression `keySplit`; column names are lower-cased
  // when asked and trimmed of spaces.
  static CSVTable ReadSpecialSplit(const std::string& content, bool lowerCaseKey, const std::string& keySplit);
  // Column table of the text asset at a content path; throws DataError when there is none.
  static CSVColumns ReadPro(const std::string& file);
  // Column table; throws DataError for a cell under an empty header cell.
  static CSVColumns ReadPro(const engine::TextAsset& data);

  // The line split as the dialect applies it: every break yields a line.
  static std::vector<std::string> SplitLines(const std::string& text);
  // A cell with the double quotes at both ends removed and "|" turned into ",".
  static std::string CleanCell(const std::string& cell);
};
