/*
 * Feeds CSV text to the parser and record readers and compares cells, records and error messages
 * with exact expectations. ParseCsv is tried alone first. Then come CsvReader::Deserialize, which
 * matches snake-case headers to fields and nests sub-records, DeserializeIdValue, which fills one
 * record from name and value rows, and the flat CSVSerializer. The record types at the top supply
 * the field shapes those readers fill. The closing tests turn to JSON and check that a
 * dictionary's map and its key and value lists follow each other.
 */
#include "data/csv_tools.h"

#include <gtest/gtest.h>

#include "data/data_skin.h"
#include "data/serializable_dictionary.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "support/data_error.h"

using Parlow::CsvTools::CSVSerializer;
using Parlow::CsvTools::CsvReader;
using Parlow::CsvTools::CsvRows;

namespace csvtest {

enum class Tint { Red = 0, Green = 1, Blue = 2 };

}  // namespace csvtest

ENGINE_ENUM(csvtest::Tint, Red, Green, Blue)

namespace csvtest {

struct Item {
  int32_t count = 0;
  ENGINE_REFLECT(Item)
};
struct Holder {
  std::string name;
  std::vector<Item> items;
  ENGINE_REFLECT(Holder)
};
ENGINE_DEFINE_RECORD(Item, count)
ENGINE_DEFINE_RECORD(Holder, name, items)

struct Values {
  // Nonzero on purpose, like "unset" below: a test can then tell a field that was left alone from
  // one that was set to zero or to empty text.
  int32_t level = 9;
  int64_t big = 0;
  int16_t small = 0;
  uint32_t unsignedValue = 0;
  float speed = 0;
  double exact = 0;
  bool on = false;
  std::string label = "unset";
  Tint tint = Tint::Red;
  std::vector<int32_t> ids;
  std::vector<std::string> tags;
  ENGINE_REFLECT(Values)
};
ENGINE_DEFINE_RECORD(Values, level, big, small, unsignedValue, speed, exact, on, label, tint, ids, tags)

struct Info {
  std::string title;
  std::vector<Item> items;
  ENGINE_REFLECT(Info)
};
// Two levels deep: a continuation row has to pass through the single Info to reach the list inside
// it.
struct Unit {
  int32_t id = 0;
  Info info;
  ENGINE_REFLECT(Unit)
};
ENGINE_DEFINE_RECORD(Info, title, items)
ENGINE_DEFINE_RECORD(Unit, id, info)

struct LevelRow {
  int32_t levelUnlock = 0;
  ENGINE_REFLECT(LevelRow)
};
ENGINE_DEFINE_RECORD(LevelRow, levelUnlock)

struct Masked {
  engine::ObscuredFloat speed = 0.0f;
  std::vector<engine::ObscuredInt> ids;
  ENGINE_REFLECT(Masked)
};
ENGINE_DEFINE_RECORD(Masked, speed, ids)

struct WithVector {
  int32_t id = 0;
  // A field type that CsvReader refuses; the short-rows test expects the error that names it.
  engine::Vector2 at{0, 0};
  ENGINE_REFLECT(WithVector)
};
ENGINE_DEFINE_RECORD(WithVector, id, at)

}  // namespace csvtest

namespace {

using namespace csvtest;

using testsupport::DataErrorOf;

TEST(CsvParse, Scanner) {
  struct Case {
    const char* text;
    CsvRows rows;
  };
  // A doubled quote and a backslashed quote both give one quote. Inside quotes, backslash-n
  // becomes a line break, while the backslash before b stays. Blank lines give no row. Nothing
  // after a final comma adds no cell, so "a,b," has two, yet the empty middle of "a,,b" is kept.
  // In x"y"z the closing quote ends the cell, so z starts a new one without a comma.
  const Case cases[] = {
      {"a,\"b,c\",d", {{"a", "b,c", "d"}}},
      {"\"x\"\"y\"", {{"x\"y"}}},
      {"\"x\\\"y\"", {{"x\"y"}}},
      {"\"a\\nb\"", {{"a\nb"}}},
      {"\"a\\b\"", {{"a\\b"}}},
      {"\"a\nb\",c", {{"a\nb", "c"}}},
      {"a,b,", {{"a", "b"}}},
      {"a,,b", {{"a", "", "b"}}},
      {"\n\na\r\n\r\nb", {{"a"}, {"b"}}},
      {"x\"y\"z", {{"xy", "z"}}},
      {"\"\",x", {{"", "x"}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvReader::ParseCsv(c.text, ','), c.rows) << c.text;
  EXPECT_EQ(CsvReader::ParseCsv("a;\"b;c\"\n1;2", ';'), (CsvRows{{"a", "b;c"}, {"1", "2"}}));
}

TEST(CsvParse, UnterminatedQuoteIsAnError) {
  EXPECT_EQ(DataErrorOf([] { CsvReader::ParseCsv("a,b\nc,\"d\ne,f", ','); }), "CSV line 2: a quoted cell is not closed");
  // The two quotes after x read as one escaped quote, which leaves none to close the cell.
  EXPECT_EQ(DataErrorOf([] { CsvReader::ParseCsv("\"x\"\"", ','); }), "CSV line 1: a quoted cell is not closed");
}

TEST(CsvKeys, ValidationAndConversion) {
  EXPECT_EQ(CsvReader::ConvertSnakeCaseToCamelCase("level_unlock"), "levelUnlock");
  EXPECT_EQ(CsvReader::ConvertSnakeCaseToCamelCase("id"), "id");
  // A run of underscores counts as one and a trailing one adds nothing.
  EXPECT_EQ(CsvReader::ConvertSnakeCaseToCamelCase("a__b_"), "aB");
  // A leading underscore is dropped without capitalising what follows, and a digit has no upper
  // case to take.
  EXPECT_EQ(CsvReader::ConvertSnakeCaseToCamelCase("_x_1y"), "x1y");
  EXPECT_EQ(DataErrorOf([] { CsvReader::Deserialize<LevelRow>("Level\n1", ','); }), "Key is not valid: Level");
  // Duplicates are judged after conversion: both headers become levelUnlock, and the message
  // quotes the second as it was written.
  EXPECT_EQ(DataErrorOf([] { CsvReader::Deserialize<LevelRow>("level_unlock,level__unlock\n1,2", ','); }),
            "Key is duplicate: level__unlock");
  // A field without a column is an error here; level has one, so big, next in the record, is the
  // one reported.
  EXPECT_EQ(DataErrorOf([] { CsvReader::Deserialize<Values>("level\n1", ','); }), "Key is not exist: big");
}

TEST(CsvRecords, SubRecordsContinueOnRowsThatLeaveTheParentEmpty) {
  // The empty name in the second data row keeps it with x, so count 2 becomes another item of x.
  // The name y then starts a new record.
  auto holders = CsvReader::Deserialize<Holder>("name,count\nx,1\n,2\ny,3\n", ',');
  ASSERT_EQ(holders.size(), 2u);
  EXPECT_EQ(holders[0].name, "x");
  ASSERT_EQ(holders[0].items.size(), 2u);
  EXPECT_EQ(holders[0].items[0].count, 1);
  EXPECT_EQ(holders[0].items[1].count, 2);
  EXPECT_EQ(holders[1].name, "y");
  ASSERT_EQ(holders[1].items.size(), 1u);
  EXPECT_EQ(holders[1].items[0].count, 3);
}

TEST(CsvRecords, SingleSubRecordReadsFromTheSameRow) {
  // The row ",,11" leaves both id and title empty, so it adds only an item with count 11 to the
  // list inside unit 1's info.
  auto units = CsvReader::Deserialize<Unit>("id,title,count\n1,first,10\n,,11\n2,second,20\n", ',');
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].info.title, "first");
  ASSERT_EQ(units[0].info.items.size(), 2u);
  EXPECT_EQ(units[0].info.items[1].count, 11);
  EXPECT_EQ(units[1].id, 2);
  EXPECT_EQ(units[1].info.items.size(), 1u);
}

// Columns stand in the order of the fields of Values, so a test can reach a field by counting
// commas. The closing line break lets data rows be appended directly.
const std::string kValuesHeader = "level,big,small,unsigned_value,speed,exact,on,label,tint,ids,tags\n";

TEST(CsvRecords, CellsConvertByDeclaredType) {
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. A list cell
  // splits at both comma and tilde, so "1,2~3" holds three numbers and needs its quotes. For
  // texts, the gap in x~~y is kept as an empty element.
  auto v = CsvReader::Deserialize<Values>(
      std::string(kValuesHeader) + "2.5,3.5,-2.5,7,1.25,0.1,TRUE,\"a,b\",Blue,\"1,2~3\",x~~y\n", ',');
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].level, 2);
  EXPECT_EQ(v[0].big, 4);
  EXPECT_EQ(v[0].small, -2);
  EXPECT_EQ(v[0].unsignedValue, 7u);
  EXPECT_FLOAT_EQ(v[0].speed, 1.25f);
  EXPECT_DOUBLE_EQ(v[0].exact, 0.1);
  EXPECT_TRUE(v[0].on);
  EXPECT_EQ(v[0].label, "a,b");
  EXPECT_EQ(v[0].tint, Tint::Blue);
  EXPECT_EQ(v[0].ids, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(v[0].tags, (std::vector<std::string>{"x", "", "y"}));
}

TEST(CsvRecords, MaskedFieldsReadAsTheirPlainValues) {
  // The type column accepts a member's name or its number, so 0 reads as Skin, and the id 2.5
  // rounds to 2 as in an ordinary integer field.
  EXPECT_EQ(CsvReader::Deserialize<DataSkin>("id,name,type\n11,trail_0,Trail\n2.5,bike_2,0\n", ','),
            (std::vector<DataSkin>{{11, "trail_0", TypeSkin::Trail}, {2, "bike_2", TypeSkin::Skin}}));
  auto m = CsvReader::Deserialize<Masked>("speed,ids\n1.5,4~5\n", ',');
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].speed, 1.5f);
  ASSERT_EQ(m[0].ids.size(), 2u);
  EXPECT_EQ(m[0].ids[1], 5);
}

TEST(CsvRecords, EmptyAndMissingCellsKeepConstructedValues) {
  // The row stops before the ids column, so this covers cells that are empty and cells that are
  // absent; neither is an error.
  auto v = CsvReader::Deserialize<Values>(std::string(kValuesHeader) + "3,,,,,,,\n", ',');
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].level, 3);
  EXPECT_EQ(v[0].label, "unset");
  EXPECT_TRUE(v[0].ids.empty());
}

TEST(CsvRecords, BadCellsFailNamingTheField) {
  struct Case {
    const char* column;
    const char* cell;
  };
  // These cover range (40000 exceeds int16_t), sign, a decimal comma, a bool given as 1 and a
  // member name in the wrong case. 4294967296 is 2 to the 32nd: cut to 32 bits it would pass as 0,
  // Red. An empty element fails in a number list, though a text list accepts it.
  const Case cases[] = {
      {"level", "x"}, {"level", "3000000000"}, {"small", "40000"},     {"unsigned_value", "-1"}, {"speed", "1,5"},
      {"on", "1"},    {"tint", "blue"},        {"tint", "4294967296"}, {"ids", "1,,2"},          {"ids", "1~a"}};
  const std::vector<std::string> columns = {"level", "big", "small", "unsigned_value", "speed", "exact",
                                            "on",    "label", "tint", "ids", "tags"};
  for (const Case& c : cases) {
    // Every cell empty but the first (a record starts only where it is set) and the one under test.
    std::string line;
    for (size_t i = 0; i < columns.size(); i++) {
      if (i) line += ",";
      // The quotes keep cells such as 1,5 and 1,,2 in one column; without them the comma would
      // shift the rest of the row.
      if (columns[i] == c.column) line += std::string("\"") + c.cell + "\"";
      else if (i == 0) line += "1";
    }
    std::string message = DataErrorOf([&] { CsvReader::Deserialize<Values>(kValuesHeader + line + "\n", ','); });
    EXPECT_NE(message.find(c.cell), std::string::npos) << c.column << " " << c.cell << ": " << message;
  }
  // Eight commas lead to column 8, tint, counted from 0; the leading 1 is there to start the
  // record.
  EXPECT_EQ(CsvReader::Deserialize<Values>(std::string(kValuesHeader) + "1,,,,,,,,1\n", ',')[0].tint, Tint::Green);
  // A number that names no member is still the enum's value.
  EXPECT_EQ(CsvReader::Deserialize<Values>(std::string(kValuesHeader) + "1,,,,,,,,7\n", ',')[0].tint,
            static_cast<Tint>(7));
  EXPECT_EQ(CsvReader::Deserialize<Values>(std::string(kValuesHeader) + "1,,,,,,,,-3\n", ',')[0].tint,
            static_cast<Tint>(-3));
}

TEST(CsvRecords, AByteOrderMarkIsNotPartOfTheFirstColumn) {
  auto v = CsvReader::Deserialize<Values>("\xEF\xBB\xBF" + kValuesHeader + "5\n", ',');
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].level, 5);
  // Here a quote follows the mark directly, and it must still open a quoted cell.
  EXPECT_EQ(CsvReader::ParseCsv("\xEF\xBB\xBF\"a\",b\n", ','), (CsvRows{{"a", "b"}}));
  auto flat = CSVSerializer::Deserialize<Values>("\xEF\xBB\xBFlevel,label\n4,x\n");
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat[0].level, 4);
  // Only at the very start: anywhere else the bytes are content.
  EXPECT_EQ(CsvReader::ParseCsv("a,\xEF\xBB\xBF"
                                "b\n",
                                ','),
            (CsvRows{{"a",
                      "\xEF\xBB\xBF"
                      "b"}}));
}

TEST(CsvRecords, ShortRowsThatTheCountReadsFailNamingRowAndColumn) {
  // Row 2 ends before the "count" column that counting x's items reads.
  EXPECT_EQ(DataErrorOf([] { CsvReader::Deserialize<Holder>("name,count\nx,1\ny\n", ','); }),
            "CSV row 2 has no column 1 (it has 1 cells)");
  // Columns x and y are present, yet the reader does not assemble them into a Vector2 field.
  EXPECT_EQ(DataErrorOf([] { CsvReader::Deserialize<WithVector>("id,x,y\n1,2,3\n", ','); }), "Type is null: Vector2");
}

TEST(CsvIdValue, ReadsOneRecordFromNameValueRows) {
  engine::LogCapture log;
  // The two numbers are the name column and the value column, counted from 0. Spaces after "level"
  // are ignored, and so are rows whose name is unknown or empty. Fields without a row keep their
  // constructed value and are logged as "Miss", which is why the capture is created before this
  // call.
  auto v = CsvReader::DeserializeIdValue<Values>("field,value\nlevel  ,12\nlabel,hi\ntags,a~b\nunknown,5\n,x\n", 0, 1);
  EXPECT_EQ(v.level, 12);
  EXPECT_EQ(v.label, "hi");
  EXPECT_EQ(v.tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(v.big, 0);
  EXPECT_TRUE(log.Contains("Miss big"));
  EXPECT_TRUE(log.Contains("Miss tint"));
  EXPECT_FALSE(log.Contains("Miss level"));

  EXPECT_EQ(DataErrorOf([] { CsvReader::DeserializeIdValue<Values>("f,v\nlevel,1\nlevel,2\n", 0, 1); }),
            "Id is duplicate: level");
  // With names taken from column 2, the row "label,2" is too short. Rows are counted with the
  // header as row 0.
  EXPECT_EQ(DataErrorOf([] { CsvReader::DeserializeIdValue<Values>("f,v,i\nlevel,1,x\nlabel,2\n", 2, 1); }),
            "CSV row 2 has no column 2 (it has 2 cells)");
}

TEST(CsvSerializer, FlatRowsMatchedByHeaderOrCompactName) {
  // Unlike CsvReader, this accepts headers in another case, ignores the column "name" that matches
  // no field, and needs no column for every field.
  auto v = CSVSerializer::Deserialize<Values>("Level,LABEL,un-signed Value,ids,name\n4,a,5,\"1,2\",z\n,b\n");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].level, 4);
  EXPECT_EQ(v[0].label, "a");
  // The header's compact form is "unsignedvalue"; the field's name is not compacted to meet it.
  EXPECT_EQ(v[0].unsignedValue, 0u);
  EXPECT_EQ(CSVSerializer::Deserialize<Values>("unsignedValue\n5\n").at(0).unsignedValue, 5u);
  EXPECT_EQ(CSVSerializer::Deserialize<Values>("UNSIGNEDVALUE\n5\n").at(0).unsignedValue, 0u);
  EXPECT_EQ(v[0].ids, (std::vector<int32_t>{1, 2}));
  // An empty first cell still starts a record here, so the row ",b" is a second one with level
  // left at 9.
  EXPECT_EQ(v[1].level, 9);
  EXPECT_EQ(v[1].label, "b");
  // Only the comma separates list elements in this serialiser, so 1~2 is one bad number.
  EXPECT_THROW(CSVSerializer::Deserialize<Values>("ids\n1~2\n"), DataError);
  // The check covers headers that match no field as well.
  EXPECT_EQ(DataErrorOf([] { CSVSerializer::Deserialize<Values>("a,a\n1,2\n"); }), "Key is duplicate: a");
  // No sub-records: the array field stays as constructed.
  auto h = CSVSerializer::Deserialize<Holder>("name,count\nx,1\n");
  ASSERT_EQ(h.size(), 1u);
  EXPECT_TRUE(h[0].items.empty());
}

struct Inventoried {
  std::string owner;
  StringIntDictionary counts;
  ENGINE_REFLECT(Inventoried)
};
ENGINE_DEFINE_RECORD(Inventoried, owner, counts)

TEST(SerializableDictionaryTest, TheRecordSerialiserRunsTheHooks) {
  StringIntDictionary d;
  d["b"] = 2;
  d["a"] = 1;
  EXPECT_EQ(engine::ToJson(d).dump(), R"({"keys":["a","b"],"values":[1,2]})");
  StringIntDictionary back;
  std::string error;
  // Values come before keys in this text, so pairing has to wait until both lists are read. The
  // third value, 7, has no key and is dropped.
  ASSERT_TRUE(engine::FromJson(engine::Json::parse(R"({"values":[5,6,7],"keys":["x","y"]})"), back, error)) << error;
  using IntMap = std::map<std::string, int32_t>;
  // The cast compares the map part alone. The alias is needed because the comma in the map's type
  // would otherwise split the macro's arguments.
  EXPECT_EQ(static_cast<const IntMap&>(back), (IntMap{{"x", 5}, {"y", 6}}));

  // As a field of a record, and through the clone of an object tree's fields.
  Inventoried r;
  r.owner = "me";
  r.counts["gold"] = 30;
  const std::string text = engine::ToJson(r).dump();
  EXPECT_EQ(text, R"({"owner":"me","counts":{"keys":["gold"],"values":[30]}})");
  Inventoried loaded;
  ASSERT_TRUE(engine::FromJson(engine::Json::parse(text), loaded, error)) << error;
  EXPECT_EQ(static_cast<const IntMap&>(loaded.counts), (IntMap{{"gold", 30}}));
  Inventoried copy;
  engine::CloneContext ctx;
  engine::CopyFields(Inventoried::StaticType(), &copy, &loaded, ctx);
  EXPECT_EQ(static_cast<const IntMap&>(copy.counts), (IntMap{{"gold", 30}}));
}

TEST(SerializableDictionaryTest, ListsFollowTheDictionaryAndBack) {
  StringIntDictionary d;
  d["b"] = 2;
  d["a"] = 1;
  d.OnBeforeSerialize();
  EXPECT_EQ(d.keys, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d.values, (std::vector<int32_t>{1, 2}));

  StringIntDictionary loaded;
  std::string error;
  ASSERT_TRUE(engine::FromJson(engine::ToJson(d), loaded, error)) << error;
  // FromJson has already run this hook, so a second run must give the same map.
  loaded.OnAfterDeserialize();
  using IntMap = std::map<std::string, int32_t>;
  EXPECT_EQ(static_cast<const IntMap&>(loaded), (IntMap{{"a", 1}, {"b", 2}}));

  StringStringDictionary s;
  // The key k appears twice and the later value, "3", wins; the fourth value has no key and is
  // ignored.
  s.keys = {"k", "j", "k"};
  s.values = {"1", "2", "3", "surplus"};
  s.OnAfterDeserialize();
  using TextMap = std::map<std::string, std::string>;
  EXPECT_EQ(static_cast<const TextMap&>(s), (TextMap{{"j", "2"}, {"k", "3"}}));
}

}  // namespace
