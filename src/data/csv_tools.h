#pragma once
// Reflection-driven table reader: quoted CSV text into typed records through their field tables,
// with no importer written per type. snake_case columns map onto camelCase fields; arrays of
// sub-records continue on the rows below that leave the parent's columns empty.
#include <string>
#include <vector>

#include "data/data_error.h"
#include "platform/runtime/reflection.h"

namespace Parlow::CsvTools {

using CsvRow = std::vector<std::string>;
using CsvRows = std::vector<CsvRow>;

class CsvReader {
 public:
  template <engine::Reflected T>
  static std::vector<T> Deserialize(const std::string& text, char separator) {
    return Deserialize<T>(ParseCsv(text, separator));
  }
  // Row 0 is the header; every later row whose first cell is set starts one record.
  template <engine::Reflected T>
  static std::vector<T> Deserialize(const CsvRows& rows) {
    std::vector<T> out;
    CreateArray(engine::DescOf<std::vector<T>>(), &out, rows);
    return out;
  }
  template <engine::Reflected T>
  static T DeserializeIdValue(const std::string& text, int id_col, int value_col) {
    return DeserializeIdValue<T>(ParseCsv(text, ','), id_col, value_col);
  }
  // One record from rows of field name (column id_col) and value (column value_col).
  template <engine::Reflected T>
  static T DeserializeIdValue(const CsvRows& rows, int id_col, int value_col) {
    T out{};
    CreateIdValue(T::StaticType(), &out, rows, id_col, value_col);
    return out;
  }

  // Quoted CSV: "" or \" inside quotes is a quote, \n a line feed; blank lines give no row. An
  // unterminated quote throws DataError.
  static CsvRows ParseCsv(const std::string& text, char separator);

  static bool IsValidKeyFormat(const std::string& key);
  static std::string ConvertSnakeCaseToCamelCase(const std::string& snakeCase);

  // Type-erased forms behind the templates: `arrayDesc` is the descriptor of a std::vector of a
  // record type and `array` points at one.
  static void CreateArray(const engine::TypeDesc& arrayDesc, void* array, const CsvRows& rows);
  static void CreateIdValue(const engine::TypeInfo& type, void* record, const CsvRows& rows, int idCol, int valCol);
};

// The flat variant: one record per row after the header, a field matched by its name against a
// header cell as written or against the cell's compact form (lower-case letters and digits, so
// "Level" serves the field level), arrays split at "," only, no sub-records and no error for a field
// without a column.
class CSVSerializer {
 public:
  static CsvRows ParseCSV(const std::string& text, char separator) { return CsvReader::ParseCsv(text, separator); }

  template <engine::Reflected T>
  static std::vector<T> Deserialize(const std::string& text, char separator = ',') {
    std::vector<T> out;
    CreateArray(engine::DescOf<std::vector<T>>(), &out, ParseCSV(text, separator));
    return out;
  }
  template <engine::Reflected T>
  static T DeserializeIdValue(const std::string& text, int id_col = 0, int val_col = 1) {
    T out{};
    CreateIdValue(T::StaticType(), &out, ParseCSV(text, ','), id_col, val_col);
    return out;
  }

  static void CreateArray(const engine::TypeDesc& arrayDesc, void* array, const CsvRows& rows);
  static void CreateIdValue(const engine::TypeInfo& type, void* record, const CsvRows& rows, int id_col, int val_col);
  // Lower-case letters and digits kept, upper-case letters lowered, everything else dropped.
  static std::string CompactKey(const std::string& key);
};

}  // namespace Parlow::CsvTools
