// The reflection table reader on a generated table: text to typed records, parse included.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/csv_tools.h"
#include "platform/runtime/codecs.h"

namespace benchrecords {

enum class Rarity { Common = 0, Rare = 1, Epic = 2 };

}  // namespace benchrecords

ENGINE_ENUM(benchrecords::Rarity, Common, Rare, Epic)

namespace benchrecords {

struct Row {
  int32_t level = 0;
  float speed = 0;
  std::string title;
  Rarity rarity = Rarity::Common;
  std::vector<int32_t> unlockIds;
  ENGINE_REFLECT(Row)
};
ENGINE_DEFINE_RECORD(Row, level, speed, title, rarity, unlockIds)

}  // namespace benchrecords

namespace {

// Builds the header line and then one line per row, all derived from the row index, so the same
// count gives the same text on each run.
std::string MakeTable(int rows) {
  static const char* const kRarity[] = {"Common", "Rare", "Epic"};
  std::string text = "level,speed,title,rarity,unlock_ids\n";
  for (int i = 0; i < rows; i++) {
    // For i = 1 the line is 2,1.25,"Item 1, the Rare",Rare,"1,2~3". Title and id list contain
    // commas, so without their quotes they would split into extra columns.
    text += std::to_string(i + 1) + "," + std::to_string(i % 97) + ".25,\"Item " + std::to_string(i) +
            ", the " + kRarity[i % 3] + "\"," + kRarity[i % 3] + ",\"" + std::to_string(i) + "," +
            std::to_string(i + 1) + "~" + std::to_string(i + 2) + "\"\n";
  }
  return text;
}

// The table is built once before the loop, so the timing covers parsing and freeing the records,
// not generating the text.
void BM_CsvReflection(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string text = MakeTable(rows);
  for (auto _ : state) {
    auto records = Parlow::CsvTools::CsvReader::Deserialize<benchrecords::Row>(text, ',');
    // Checks the row count only; wrong field values would go unnoticed.
    if (static_cast<int>(records.size()) != rows) state.SkipWithError("wrong record count");
    benchmark::DoNotOptimize(records.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["rows"] = rows;
}
BENCHMARK(BM_CsvReflection)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
