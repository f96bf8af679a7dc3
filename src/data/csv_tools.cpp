/*
 * Turns CSV text into rows of cells and writes those cells into records through their field
 * tables. CsvReader::CreateArray maps header cells to field names, picks the rows that start a
 * record and lets Create fill each one, which calls itself for sub-records and arrays of them.
 * CSVSerializer::CreateArray makes one record per row instead, and both CreateIdValue forms go
 * through FillIdValue, which finds a row by field name. These paths meet in SetValue, which splits
 * array cells and hands single values to ConvertPrimitive. A cell that cannot be converted throws
 * DataError, and fields written before it stay written.
 */
#include "data/csv_tools.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "data/cell_parse.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/text.h"

namespace Parlow::CsvTools {

namespace {

using engine::FieldInfo;
using engine::Kind;
using engine::TypeDesc;
using engine::TypeInfo;
using ColumnMap = std::unordered_map<std::string, int>;

// Kinds that a single cell can hold. ConvertPrimitive needs a case for each kind accepted here,
// because its default branch throws.
bool IsPrimitive(const TypeDesc& d) {
  switch (d.kind) {
    case Kind::Bool: case Kind::Int: case Kind::Int64: case Kind::UInt: case Kind::Float: case Kind::Double:
    case Kind::String: case Kind::Enum:
      return true;
    default:
      return false;
  }
}

// A simple field, or an array of simple elements.
bool IsSimple(const TypeDesc& d) { return IsPrimitive(d) || (d.kind == Kind::Array && IsPrimitive(*d.element)); }

const TypeInfo& GetType(const std::string& fullName) {
  const TypeInfo* t = engine::TypeRegistry::Find(fullName);
  if (!t) throw DataError("Type is null: " + fullName);
  return *t;
}

// A sub-record's declared type, looked up by its full name.
const TypeInfo& RecordTypeOf(const TypeDesc& d) {
  if (d.kind != Kind::Record || !d.record) throw DataError("Type is null: " + d.name);
  if (d.record->fullName.empty()) throw DataError("Full name is nil");
  return GetType(d.record->fullName);
}

// Only the column is tested, so rowIndex must already be below rows.size(). Rows may differ in
// width, since ParseCsv drops an empty last cell.
const std::string& CellAt(const CsvRows& rows, size_t rowIndex, size_t col) {
  const CsvRow& row = rows[rowIndex];
  if (col >= row.size())
    throw DataError(engine::Str("CSV row ", rowIndex, " has no column ", col, " (it has ", row.size(), " cells)"));
  return row[col];
}

// Whole numbers written with a decimal point: nearest integer, halves to the even neighbour.
int64_t RoundHalfEven(float f, const std::string& value) {
  // Must come before the range test: NaN compares false with both bounds and would reach the cast.
  if (!std::isfinite(f)) throw DataError("\"" + value + "\" is not a number");
  double x = f;
  double lo = std::floor(x);
  double diff = x - lo;
  // An exact half looks at the parity of the floor: 2.5 has floor 2, even, and gives 2; 3.5 gives
  // 4; -2.5 has floor -3, odd, and gives -2.
  double r = diff > 0.5 ? lo + 1 : diff < 0.5 ? lo : (std::fmod(lo, 2.0) == 0 ? lo : lo + 1);
  if (r < -9.2e18 || r > 9.2e18) throw DataError("\"" + value + "\" is out of range");
  return static_cast<int64_t>(r);
}

// Writes a converted value through the type's own reader, which range-checks integers and serves
// wrapped types (masked numbers and texts) whose layout is not the plain one.
void Store(const TypeDesc& d, void* at, const engine::Json& j, const std::string& value) {
  engine::LoadContext ctx;
  std::string error;
  if (!d.read(at, j, ctx, error)) throw DataError("\"" + value + "\" cannot be a " + d.name + ": " + error);
}

// Plain types are written directly; anything else of the same kind goes through Store.
template <class T>
void Put(const TypeDesc& d, void* at, T v, const std::string& value) {
  // The descriptor's address tells whether the memory at `at` really is a T. A wrapped type of the
  // same kind has its own descriptor, and writing a plain T over it would break its layout.
  if (&d == &engine::DescOf<T>()) *static_cast<T*>(at) = std::move(v);
  else Store(d, at, engine::Json(std::move(v)), value);
}

// One cell into one primitive value.
void ConvertPrimitive(const TypeDesc& d, void* at, const std::string& value) {
  auto fail = [&]() -> DataError { return DataError("\"" + value + "\" is not a valid " + d.name); };
  switch (d.kind) {
    case Kind::String:
      Put<std::string>(d, at, value, value);
      return;
    case Kind::Enum: {
      int64_t v = cellparse::EnumMember(d, value, false, "enum " + d.name);
      if (d.enumSet) cellparse::SetEnum(d, at, v, "enum " + d.name);
      else Store(d, at, engine::Json(v), value);
      return;
    }
    case Kind::Bool: {
      std::string l = engine::ToLower(engine::Trim(value));
      if (l != "true" && l != "false") throw fail();
      Put<bool>(d, at, l == "true", value);
      return;
    }
    case Kind::Float: {
      auto f = engine::ParseFloat(value);
      if (!f) throw fail();
      Put<float>(d, at, *f, value);
      return;
    }
    case Kind::Double: {
      auto f = engine::ParseDouble(value);
      if (!f) throw fail();
      Put<double>(d, at, *f, value);
      return;
    }
    case Kind::Int:
    case Kind::Int64: {
      if (value.find('.') != std::string::npos) {
        auto f = engine::ParseFloat(value);
        if (!f) throw fail();
        Store(d, at, engine::Json(RoundHalfEven(*f, value)), value);
        return;
      }
      auto v = engine::ParseInt64(value);
      if (!v) throw fail();
      Store(d, at, engine::Json(*v), value);
      return;
    }
    case Kind::UInt: {
      auto v = engine::ParseInt64(value);
      if (!v || *v < 0) throw fail();
      Store(d, at, engine::Json(*v), value);
      return;
    }
    default:
      throw fail();
  }
}

// Writes one field from a cell; an empty cell leaves the field as it is. Array cells are split at
// every one of `arraySeparators`, empty parts included.
void SetValue(const FieldInfo& fi, void* owner, const std::string& value, std::string_view arraySeparators) {
  if (value.empty()) return;
  const TypeDesc& d = *fi.type;
  void* at = fi.Get(owner);
  try {
    if (d.kind == Kind::Array) {
      if (!IsPrimitive(*d.element)) throw DataError("\"" + value + "\" cannot be a " + d.name);
      std::vector<std::string> parts;
      size_t start = 0;
      for (;;) {
        // With ",~" the cell "1~2,3" gives 1, 2 and 3; with "," alone it gives "1~2" and "3". A
        // separator at the end adds an empty last part, which a string element takes and a bool
        // element refuses.
        size_t cut = value.find_first_of(arraySeparators, start);
        parts.push_back(value.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
      }
      d.resize(at, 0);
      d.resize(at, parts.size());
      for (size_t i = 0; i < parts.size(); i++) ConvertPrimitive(*d.element, d.at(at, i), parts[i]);
      return;
    }
    ConvertPrimitive(d, at, value);
  } catch (const DataError& e) {
    throw DataError("field " + fi.name + " (\"" + value + "\"): " + e.what());
  }
}

ColumnMap BuildColumnMap(const CsvRow& header) {
  ColumnMap map;
  for (size_t i = 0; i < header.size(); i++) {
    const std::string& key = header[i];
    if (!CsvReader::IsValidKeyFormat(key)) throw DataError("Key is not valid: " + key);
    // Duplicates are judged after conversion: "item_id" and "item__id" both become itemId, so the
    // second throws. Two empty header cells clash in the same way.
    if (!map.emplace(CsvReader::ConvertSnakeCaseToCamelCase(key), static_cast<int>(i)).second)
      throw DataError("Key is duplicate: " + key);
  }
  return map;
}

// The lowest column among the type's field names; INT_MAX when none is a column.
int GetObjectIndex(const TypeInfo& type, const ColumnMap& map) {
  int best = INT_MAX;
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  for (const TypeInfo* t : chain)
    for (const FieldInfo& fi : t->fields) {
      auto it = map.find(fi.name);
      if (it != map.end() && it->second < best) best = it->second;
    }
  return best;
}

// The rows of the elements that start at rowIndex: rows with a cell at objectIndex, up to the row
// where the next parent record begins.
std::vector<size_t> CountNumberElement(size_t rowIndex, int objectIndex, int parentIndex, const CsvRows& rows) {
  std::vector<size_t> found;
  for (size_t i = 0; rowIndex + i < rows.size(); i++) {
    size_t r = rowIndex + i;
    if (objectIndex == INT_MAX) throw DataError(engine::Str("CSV row ", r, ": the element type has no column"));
    if (CellAt(rows, r, static_cast<size_t>(objectIndex)).empty()) continue;
    // The first row is exempt because it is the parent's own. With objectIndex 2 and parentIndex
    // 0, the rows "1,a,x", ",,y" and "2,b,z" yield the first two. At the top level both indexes
    // are 0, which turns this stop off so that the scan reaches the end of the table.
    if (objectIndex != parentIndex && i > 0 && !CellAt(rows, r, static_cast<size_t>(parentIndex)).empty()) break;
    found.push_back(r);
  }
  return found;
}

// Sub-records nest at most this deep: a record type that holds an array of itself would otherwise
// recurse without end.
constexpr int kMaxDepth = 32;

// `parentIndex` is the column that marks the start of this record; the arrays in it use that
// column to see where the next such record begins. Fields are written in place, so `record` must
// already be constructed.
void Create(size_t index, int parentIndex, const CsvRows& rows, const ColumnMap& map, const TypeInfo& type,
            void* record, int depth) {
  if (depth > kMaxDepth) throw DataError("Records nest deeper than " + std::to_string(kMaxDepth) + " levels");
  const CsvRow& row = rows[index];
  type.ForEachField(record, [&](const FieldInfo& fi, void* owner) {
    const TypeDesc& d = *fi.type;
    if (IsSimple(d)) {
      auto it = map.find(fi.name);
      // A column absent from the header is an error, but a cell absent from a short row is not:
      // the field then keeps its value.
      if (it == map.end()) throw DataError("Key is not exist: " + fi.name);
      if (static_cast<size_t>(it->second) < row.size()) SetValue(fi, owner, row[it->second], ",~");
      return;
    }
    void* at = fi.Get(owner);
    if (d.kind == Kind::Array) {
      const TypeInfo& elementType = RecordTypeOf(*d.element);
      int objectIndex = GetObjectIndex(elementType, map);
      std::vector<size_t> elementRows = CountNumberElement(index, objectIndex, parentIndex, rows);
      // Sizing the array before the loop keeps each element's address fixed while the nested calls
      // write into it.
      d.resize(at, 0);
      d.resize(at, elementRows.size());
      for (size_t k = 0; k < elementRows.size(); k++)
        Create(elementRows[k], objectIndex, rows, map, elementType, d.at(at, k), depth + 1);
      return;
    }
    const TypeInfo& subType = RecordTypeOf(d);
    // A single sub-record shares its parent's row, and its own lowest column becomes the parent
    // column for arrays inside it.
    Create(index, GetObjectIndex(subType, map), rows, map, subType, at, depth + 1);
  });
}

// Ids of the id and value mode: cell at idCol (trailing spaces removed) -> row index.
std::unordered_map<std::string, size_t> MapIds(const CsvRows& rows, int idCol) {
  if (idCol < 0) throw DataError(engine::Str("id column ", idCol, " is not a column"));
  std::unordered_map<std::string, size_t> ids;
  for (size_t r = 1; r < rows.size(); r++) {
    const std::string& cell = CellAt(rows, r, static_cast<size_t>(idCol));
    if (cell.empty()) continue;
    size_t end = cell.find_last_not_of(" \t");
    // Only the end is trimmed: "speed " matches the field speed, " speed" does not. A cell of
    // blanks alone becomes the empty id, and a second one counts as a duplicate.
    std::string id = end == std::string::npos ? "" : cell.substr(0, end + 1);
    if (!ids.emplace(id, r).second) throw DataError("Id is duplicate: " + id);
  }
  return ids;
}

void FillIdValue(const TypeInfo& type, void* record, const CsvRows& rows, int idCol, int valCol,
                 std::string_view arraySeparators) {
  // Built before any field is written, so a duplicate id or a row too short for idCol throws with
  // the record untouched.
  auto ids = MapIds(rows, idCol);
  type.ForEachField(record, [&](const FieldInfo& fi, void* owner) {
    auto it = ids.find(fi.name);
    if (it == ids.end()) {
      engine::LogInfo("Miss " + fi.name);
      return;
    }
    const CsvRow& row = rows[it->second];
    if (valCol >= 0 && static_cast<size_t>(valCol) < row.size()) SetValue(fi, owner, row[valCol], arraySeparators);
  });
}

const TypeInfo& ArrayRecordType(const TypeDesc& arrayDesc) {
  if (arrayDesc.kind != Kind::Array || !arrayDesc.element) throw DataError("not an array of records");
  return RecordTypeOf(*arrayDesc.element);
}

}  // namespace

CsvRows CsvReader::ParseCsv(const std::string& source, char separator) {
  const std::string_view text = WithoutByteOrderMark(source);
  CsvRows table;
  CsvRow row;
  std::string cell;
  bool quoted = false;
  size_t line = 1;
  size_t quoteLine = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n; i++) {
    char c = text[i];
    if (!quoted) {
      if (c == '\r' || c == '\n') {
        // A "\r\n" pair counts as one line, at its '\n'; a lone '\r' counts by itself. The '\n' of
        // a pair then finds the row empty and adds nothing.
        if (c == '\n' || i + 1 >= n || text[i + 1] != '\n') line++;
        // An empty cell at the end of a line is dropped, so "a,b," gives two cells and ",," gives
        // two empty ones.
        if (!cell.empty()) row.push_back(std::move(cell));
        cell.clear();
        if (!row.empty()) {
          size_t width = row.size();
          table.push_back(std::move(row));
          row = CsvRow();
          row.reserve(width);
        }
      } else if (c == separator) {
        row.push_back(std::move(cell));
        cell.clear();
      } else if (c == '"') {
        quoted = true;
        quoteLine = line;
      } else {
        cell += c;
      }
      continue;
    }
    char next = i + 1 < n ? text[i + 1] : '\0';
    // Escapes must be tested before the closing quote, or the first quote of a doubled pair would
    // end the cell: "a""b" yields a"b.
    if ((c == '\\' || c == '"') && next == '"' && i + 1 < n) {
      cell += '"';
      i++;
    } else if (c == '\\' && next == 'n') {
      cell += '\n';
      i++;
    } else if (c == '"') {
      quoted = false;
      // The closing quote ends the cell at once, even an empty one, so a line holding just ""
      // still gives a row. The separator after it is skipped, or it would add a second, empty
      // cell.
      row.push_back(std::move(cell));
      cell.clear();
      if (i + 1 < n && next == separator) i++;
    } else {
      if (c == '\n') line++;
      cell += c;
    }
  }
  if (quoted) throw DataError(engine::Str("CSV line ", quoteLine, ": a quoted cell is not closed"));
  if (!cell.empty()) row.push_back(std::move(cell));
  if (!row.empty()) table.push_back(std::move(row));
  return table;
}

bool CsvReader::IsValidKeyFormat(const std::string& key) { return key == engine::ToLower(key); }

std::string CsvReader::ConvertSnakeCaseToCamelCase(const std::string& snakeCase) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t cut = snakeCase.find('_', start);
    std::string part = snakeCase.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    // Empty parts are dropped, so "_item__id" becomes itemId and p[0] below always exists.
    if (!part.empty()) parts.push_back(std::move(part));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  if (parts.empty()) return "";
  std::string out = parts[0];
  for (size_t i = 1; i < parts.size(); i++) {
    std::string p = parts[i];
    if (p[0] >= 'a' && p[0] <= 'z') p[0] = static_cast<char>(p[0] - 'a' + 'A');
    out += p;
  }
  return out;
}

void CsvReader::CreateArray(const TypeDesc& arrayDesc, void* array, const CsvRows& rows) {
  const TypeInfo& type = ArrayRecordType(arrayDesc);
  arrayDesc.resize(array, 0);
  if (rows.empty()) return;
  // Row 0 is the header. A later row with an empty first cell starts no record; its cells are read
  // only by arrays of the record above.
  std::vector<size_t> starts = CountNumberElement(1, 0, 0, rows);
  ColumnMap map = BuildColumnMap(rows[0]);
  arrayDesc.resize(array, starts.size());
  for (size_t k = 0; k < starts.size(); k++) Create(starts[k], 0, rows, map, type, arrayDesc.at(array, k), 0);
}

void CsvReader::CreateIdValue(const TypeInfo& type, void* record, const CsvRows& rows, int idCol, int valCol) {
  FillIdValue(type, record, rows, idCol, valCol, ",~");
}

std::string CSVSerializer::CompactKey(const std::string& key) {
  std::string out;
  for (char c : key) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
    else if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

void CSVSerializer::CreateArray(const TypeDesc& arrayDesc, void* array, const CsvRows& rows) {
  const TypeInfo& type = ArrayRecordType(arrayDesc);
  arrayDesc.resize(array, 0);
  if (rows.empty()) return;
  ColumnMap map;
  for (size_t i = 0; i < rows[0].size(); i++)
    if (!map.emplace(rows[0][i], static_cast<int>(i)).second) throw DataError("Key is duplicate: " + rows[0][i]);
  // emplace never overwrites, so running this after all the names as written lets those win: with
  // the header "Level,level" the field level reads column 1. When two cells have the same compact
  // form, the left one stays.
  for (size_t i = 0; i < rows[0].size(); i++) map.emplace(CompactKey(rows[0][i]), static_cast<int>(i));
  arrayDesc.resize(array, rows.size() - 1);
  for (size_t r = 1; r < rows.size(); r++) {
    const CsvRow& row = rows[r];
    type.ForEachField(arrayDesc.at(array, r - 1), [&](const FieldInfo& fi, void* owner) {
      // The field's own name, against a header cell as written or its compact form.
      auto it = map.find(fi.name);
      if (it == map.end()) return;
      if (static_cast<size_t>(it->second) < row.size()) SetValue(fi, owner, row[it->second], ",");
    });
  }
}

void CSVSerializer::CreateIdValue(const TypeInfo& type, void* record, const CsvRows& rows, int id_col, int val_col) {
  FillIdValue(type, record, rows, id_col, val_col, ",");
}

}  // namespace Parlow::CsvTools
