/*
 * Pins down the CSV dialect of the game's tables, the grouping of rows by a tag column, and small
 * file helpers. Most tests feed short texts to the reader and compare the whole result, either as
 * rows keyed by column name or as one list of cells per column. The two shapes treat blank lines
 * and repeated columns differently, so they are tested side by side. The grouping tests build
 * their rows directly and compare mainly the group sizes.
 */
#include "data/csv_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/csv_helper.h"
#include "data/data_error.h"
#include "platform/runtime/log.h"

namespace {

engine::TextAsset Text(std::string s) { return engine::TextAsset{std::move(s), "test"}; }

CSVTable Read(const std::string& s) { return CSVReader::Read(Text(s)); }

TEST(CsvDialect, LineBreaksOfEveryKindGiveTheSameRows) {
  const CSVTable expected = {{{"id", "1"}, {"name", "a"}}, {{"id", "2"}, {"name", "b"}}};
  // The last text also shows that blank lines, and a line holding nothing but a comma, give no
  // row.
  for (const char* text : {"id,name\r\n1,a\r\n2,b", "id,name\n1,a\n2,b\n", "id,name\r1,a\r2,b\r",
                           "id,name\n\r1,a\n\r2,b", "id,name\n\n1,a\r\n\r\n2,b\n,\n"})
    EXPECT_EQ(Read(text), expected) << testing::PrintToString(text);
}

TEST(CsvDialect, AByteOrderMarkIsNotPartOfTheFirstColumn) {
  const std::string bom = "\xEF\xBB\xBF";
  EXPECT_EQ(Read(bom + "id,name\n1,a"), (CSVTable{{{"id", "1"}, {"name", "a"}}}));
  EXPECT_EQ(CSVReader::Read(bom + "Id,Name\n1,a", true), (CSVTable{{{"id", "1"}, {"name", "a"}}}));
  EXPECT_EQ(CSVReader::ReadPro(Text(bom + "id,name\n1,a")), (CSVColumns{{"id", {"1"}}, {"name", {"a"}}}));
  EXPECT_TRUE(Read(bom + "id,name").empty());
}

TEST(CsvDialect, ShortTablesAreEmpty) {
  EXPECT_TRUE(Read("").empty());
  EXPECT_TRUE(Read("id,name").empty());
  EXPECT_TRUE(Read("id,name\n").empty());
}

TEST(CsvDialect, CellsAreCleanedButNeverUnquoted) {
  struct Case {
    const char* line;
    CSVRow row;
  };
  // A bar inside a cell stands for a comma, since a real comma always splits. So the quoted a,b
  // becomes two cells: the first loses its quote and the second has no column to go to. A line
  // with too few cells leaves the key out of the row instead of storing an empty text.
  const Case cases[] = {
      {"1,a|b", {{"id", "1"}, {"name", "a,b"}}},
      {"1,\"\"x\"\"", {{"id", "1"}, {"name", "x"}}},
      // Quotes do not protect a comma: the rest lies beyond the last column.
      {"1,\"a,b\"", {{"id", "1"}, {"name", "a"}}},
      {"1", {{"id", "1"}}},
      {"1,a,extra", {{"id", "1"}, {"name", "a"}}},
      {" 1 , a ", {{"id", " 1 "}, {"name", " a "}}},
      // A pair of quotes is content before trimming, so the line is used.
      {"\"\"", {{"id", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(std::string("id,name\n") + c.line), CSVTable{c.row}) << c.line;
}

TEST(CsvDialect, RepeatedColumnKeepsTheLaterCell) {
  // A row holds one cell per key, so 2 overwrites 1. The column table appends instead, and both
  // cells end up in the one list.
  EXPECT_EQ(Read("a,a\n1,2"), (CSVTable{{{"a", "2"}}}));
  engine::TextAsset t = Text("a,a\n1,2");
  EXPECT_EQ(CSVReader::ReadPro(t), (CSVColumns{{"a", {"1", "2"}}}));
}

TEST(CsvDialect, SpecialSplitCleansKeys) {
  CSVTable rows = CSVReader::ReadSpecialSplit(" Level Unlock ;Id\n3;4", true, ";");
  EXPECT_EQ(rows, (CSVTable{{{"level unlock", "3"}, {"id", "4"}}}));
  // The separator is a regular expression.
  rows = CSVReader::ReadSpecialSplit("a, b\n1;2,3", false, "[;,] ?");
  // The pattern takes the blank after the header's comma, so the second key is "b". The data line
  // splits at both signs into three cells, and the third has no column.
  EXPECT_EQ(rows, (CSVTable{{{"a", "1"}, {"b", "2"}}}));
  // Read(content, lowerCaseKey) trims keys, Read(asset) keeps them as written.
  EXPECT_EQ(CSVReader::Read(" A ,b\n1,2", false), (CSVTable{{{"A", "1"}, {"b", "2"}}}));
  // An unclosed group is an invalid expression, and it is reported as the reader's own error type.
  EXPECT_THROW(CSVReader::ReadSpecialSplit("a\n1", false, "("), DataError);
}

TEST(CsvDialect, ColumnTableKeepsEmptyLinesAndFailsUnderAnUnnamedColumn) {
  // The empty line adds a cell to the first column only, and so does the short line "3". Columns
  // can therefore differ in length, and the same index in two of them need not mean the same line.
  EXPECT_EQ(CSVReader::ReadPro(Text("a,b\n1,2\n\n3")), (CSVColumns{{"a", {"1", "", "3"}}, {"b", {"2"}}}));
  EXPECT_TRUE(CSVReader::ReadPro(Text("a,b")).empty());
  try {
    CSVReader::ReadPro(Text("a,,c\n1,2,3"));
    FAIL() << "expected a DataError";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "CSV line 1, column 1: the column has no name");
  }
}

TEST(CsvDialect, ColumnTableByPathNeedsATextAsset) {
  engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  // 17 items and the empty line after the final break.
  auto ids = CSVReader::ReadPro("Configuration/SkinData")["id"];
  ASSERT_EQ(ids.size(), 18u);
  EXPECT_EQ(ids.front(), "0");
  EXPECT_EQ(ids.back(), "");
  EXPECT_THROW(CSVReader::ReadPro("Configuration/NoSuchTable"), DataError);
}

CSVTable Tagged(std::initializer_list<const char*> tags) {
  CSVTable rows;
  int n = 0;
  for (const char* t : tags) {
    // The running number makes every row distinct. A null tag leaves the key out, while an empty
    // text stores it with a blank value, so both kinds of untagged row can be tested.
    CSVRow r{{"n", std::to_string(n++)}};
    if (t) r["tag"] = t;
    rows.push_back(r);
  }
  return rows;
}

std::vector<size_t> Sizes(const std::vector<CSVTable>& groups) {
  std::vector<size_t> s;
  for (auto& g : groups) s.push_back(g.size());
  return s;
}

TEST(CsvGroups, TextTagsCutWhereTheTagChanges) {
  // An untagged row stays in the current group and tags are trimmed before comparing, so A, none
  // and " A " form one group of three. Case does count: "b" and "B" below are two groups.
  EXPECT_EQ(Sizes(CSVHelper::GetListGroupCSV(Tagged({"A", nullptr, " A ", "B", "B"}), "tag")),
            (std::vector<size_t>{3, 2}));
  // Untagged rows before the first tag belong to the first group; blank tags are no tags.
  EXPECT_EQ(Sizes(CSVHelper::GetListGroupCSV(Tagged({nullptr, "  ", "A", "b", "B"}), "tag")),
            (std::vector<size_t>{3, 1, 1}));
}

TEST(CsvGroups, NoTextTagWarnsAndGivesTheWholeInput) {
  engine::LogCapture log;
  CSVTable rows = Tagged({nullptr, "", " "});
  auto groups = CSVHelper::GetListGroupCSV(rows, "tag");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0], rows);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Load Group csv count = 0"), 1);
}

TEST(CsvGroups, NumberTags) {
  // Only neighbouring rows are joined, so the final 1 opens a third group instead of returning to
  // the first. This function differs in name from the text version only by its first letter's
  // case, and it throws where that one warns.
  EXPECT_EQ(Sizes(CSVHelper::getListGroupCSV(Tagged({"1", "1", "2", "2", "1"}), "tag")),
            (std::vector<size_t>{2, 2, 1}));
  EXPECT_EQ(Sizes(CSVHelper::getListGroupCSV(Tagged({nullptr, "3", nullptr}), "tag")), (std::vector<size_t>{3}));
  try {
    CSVHelper::getListGroupCSV(Tagged({nullptr, ""}), "tag");
    FAIL() << "expected a DataError";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "result must not null");
  }
  EXPECT_THROW(CSVHelper::getListGroupCSV(Tagged({"1", "x"}), "tag"), DataError);
}

TEST(CsvGroups, IdFromFileName) {
  // The number is the second part between underscores; an empty or non-numeric second part fails
  // even if a number follows it.
  EXPECT_EQ(CSVHelper::GetIdFromFileName("level_12"), 12);
  EXPECT_EQ(CSVHelper::GetIdFromFileName("a_3_b"), 3);
  for (const char* bad : {"level", "level_", "a__3", "a_x_3"})
    EXPECT_THROW(CSVHelper::GetIdFromFileName(bad), DataError) << bad;
}

}  // namespace

namespace {

TEST(LoadDataHelperTest, FileOperations) {
  // The process id keeps parallel runs apart. Neither "a" nor "b" exists yet, so the first call
  // must create the parents as well, and the repeated call must accept an existing directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("data_helper_" + std::to_string(::getpid())) / "a" / "b";
  LoadDataHelper helper;
  helper.CreateDirectory(dir.string());
  helper.CreateDirectory(dir.string());
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  std::ofstream(dir / "t.csv", std::ios::binary) << "id\r\n1";
  EXPECT_EQ(helper.ReadDataText((dir / "t.csv").string()), "id\r\n1");
  EXPECT_THROW(helper.ReadDataText((dir / "missing.csv").string()), DataError);
  // Two steps up from "b" is the directory named after the process, so nothing of the test is left
  // behind.
  std::filesystem::remove_all(dir.parent_path().parent_path());
}

}  // namespace
