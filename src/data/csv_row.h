#pragma once
// One row of the simple table dialect: column name -> cell text.
#include <map>
#include <string>
#include <string_view>
#include <vector>

using CSVRow = std::map<std::string, std::string>;
using CSVTable = std::vector<CSVRow>;

// A table's text as the readers take it: a UTF-8 byte-order mark at its start, which spreadsheet
// exports add, is not part of the first column's name.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}
