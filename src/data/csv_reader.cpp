/*
 * Parses delimited text into either a list of rows or a map of columns. Both paths drop the
 * byte-order mark, split the text into lines, split the header and then each line with one
 * Splitter, and clean the cells. The row readers all end in ReadRows and differ in separator and
 * in how column names are treated. The column path uses names as written and is stricter, since a
 * cell without a column name throws.
 */
#include "data/csv_reader.h"

#include <memory>
#include <regex>

#include "data/data_error.h"
#include "platform/runtime/text.h"

namespace {

// Splits on a separator pattern. A pattern without regular-expression syntax is split literally,
// which is the common case and much faster than the regex engine.
class Splitter {
 public:
  explicit Splitter(const std::string& pattern) : pattern_(pattern) {
    // An empty pattern would match at each position without moving forward, and the literal loop
    // in Split would not end.
    if (pattern.empty()) throw DataError("CSV separator pattern is empty");
    static const std::string kMeta = "\\^$.|?*+()[]{}";
    literal_ = pattern.find_first_of(kMeta) == std::string::npos;
    if (!literal_) {
      try {
        regex_ = std::make_unique<std::regex>(pattern);
      } catch (const std::regex_error&) {
        throw DataError("CSV separator pattern is not valid: " + pattern);
      }
    }
  }

  // Gives one cell more than there are separators matched: "a,,b" gives three cells, and an empty
  // line gives one empty cell. Quotes do not protect a separator.
  std::vector<std::string> Split(const std::string& line) const {
    std::vector<std::string> cells;
    if (literal_) {
      size_t start = 0;
      for (;;) {
        size_t at = line.find(pattern_, start);
        if (at == std::string::npos) break;
        cells.push_back(line.substr(start, at - start));
        start = at + pattern_.size();
      }
      cells.push_back(line.substr(start));
      return cells;
    }
    size_t start = 0;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), *regex_); it != std::sregex_iterator(); ++it) {
      // An empty match splits nothing; it only happens with patterns that can match nothing.
      if (it->length(0) == 0) continue;
      size_t at = static_cast<size_t>(it->position(0));
      cells.push_back(line.substr(start, at - start));
      start = at + static_cast<size_t>(it->length(0));
    }
    cells.push_back(line.substr(start));
    return cells;
  }

 private:
  std::string pattern_;
  bool literal_ = true;
  std::unique_ptr<std::regex> regex_;
};

// Sees cells before CleanCell, so a line of bare separators is skipped while one holding just a
// pair of quotes still makes a row.
bool AnyNonEmpty(const std::vector<std::string>& cells) {
  for (auto& c : cells)
    if (!c.empty()) return true;
  return false;
}

std::string CleanKey(const std::string& key, bool lowerCaseKey) {
  std::string k = lowerCaseKey ? engine::ToLower(key) : key;
  // Trims the space character alone; tabs stay part of the name.
  size_t b = k.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = k.find_last_not_of(' ');
  return k.substr(b, e - b + 1);
}

CSVTable ReadRows(const std::string& content, const std::string& keySplit, bool cleanKeys, bool lowerCaseKey) {
  CSVTable rows;
  std::vector<std::string> lines = CSVReader::SplitLines(std::string(WithoutByteOrderMark(content)));
  // A header without a line below it gives an empty table, not an error.
  if (lines.size() < 2) return rows;
  Splitter split(keySplit);
  std::vector<std::string> header = split.Split(lines[0]);
  if (cleanKeys)
    for (auto& h : header) h = CleanKey(h, lowerCaseKey);
  for (size_t i = 1; i < lines.size(); i++) {
    std::vector<std::string> cells = split.Split(lines[i]);
    if (!AnyNonEmpty(cells)) continue;
    CSVRow row;
    // A short line leaves its last columns out of the row, so cellparse::Cell throws for them, and
    // cells beyond the header are dropped. When two columns share a name, the later cell wins.
    for (size_t k = 0; k < header.size() && k < cells.size(); k++) row[header[k]] = CSVReader::CleanCell(cells[k]);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::vector<std::string> CSVReader::SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      i++;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    // Two different break characters in a row are one break, two equal ones are two: "a\r\nb" has
    // two lines, "a\n\nb" three.
    bool pair = i + 1 < text.size() && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r'));
    i += pair ? 2 : 1;
    start = i;
  }
  // Added even when empty, so text ending in a break has an empty last line and empty text is one
  // line.
  lines.push_back(text.substr(start));
  return lines;
}

std::string CSVReader::CleanCell(const std::string& cell) {
  // Whole runs of quotes go from both ends, while quotes inside stay. A cell of quotes alone
  // becomes empty.
  size_t b = cell.find_first_not_of('"');
  if (b == std::string::npos) return "";
  size_t e = cell.find_last_not_of('"');
  std::string out = cell.substr(b, e - b + 1);
  for (char& ch : out)
    if (ch == comma) ch = ',';
  return out;
}

// Names are not cleaned here, so the lower-case argument has no effect.
CSVTable CSVReader::Read(const engine::TextAsset& data) { return ReadRows(data.text, SPLIT_RE, false, false); }

CSVTable CSVReader::Read(const std::string& content, bool lowerCaseKey) {
  return ReadSpecialSplit(content, lowerCaseKey, SPLIT_RE);
}

CSVTable CSVReader::ReadSpecialSplit(const std::string& content, bool lowerCaseKey, const std::string& keySplit) {
  return ReadRows(content, keySplit, true, lowerCaseKey);
}

CSVColumns CSVReader::ReadPro(const std::string& file) {
  auto asset = engine::Resources::Load<engine::TextAsset>(file);
  if (!asset) throw DataError("No text asset at \"" + file + "\"");
  return ReadPro(*asset);
}

CSVColumns CSVReader::ReadPro(const engine::TextAsset& data) {
  CSVColumns columns;
  std::vector<std::string> lines = SplitLines(std::string(WithoutByteOrderMark(data.text)));
  if (lines.size() < 2) return columns;
  Splitter split(SPLIT_RE);
  std::vector<std::string> header = split.Split(lines[0]);
  for (auto& h : header)
    if (!h.empty() && !columns.count(h)) columns[h];
  for (size_t i = 1; i < lines.size(); i++) {
    std::vector<std::string> cells = split.Split(lines[i]);
    // Blank lines are not skipped as in ReadRows, and a short line adds nothing to the columns it
    // lacks. Columns can therefore differ in length, and a cell's index need not be its line's.
    for (size_t j = 0; j < header.size() && j < cells.size(); j++) {
      auto it = columns.find(header[j]);
      if (it == columns.end())
        throw DataError(engine::Str("CSV line ", i, ", column ", j, ": the column has no name"));
      it->second.push_back(CleanCell(cells[j]));
    }
  }
  return columns;
}
