// Builds the data assets of content/Configuration from their CSV tables.
//
//   dataimport CONTENT_DIR           writes Configuration/<Asset>.json from Configuration/<Asset>.csv
//   dataimport --check CONTENT_DIR   fails when a committed JSON differs from a fresh import
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_error.h"
#include "data/data_skin.h"
#include "data/reward_unlock_data.h"
#include "data/types.h"
#include "platform/runtime/codecs.h"
#include "platform/store/atomic_file.h"

namespace fs = std::filesystem;

namespace {

// Turns each CSV table into an asset object and that object into JSON text, indented by two spaces
// and closed by a newline. The rows of kTables pair a file name with the Import instantiation for
// its asset type, and main walks them: read, import, then compare or write. A failing table is
// reported and counted while the loop goes on, so one run reports on every table.
template <class Asset>
std::string Import(const engine::TextAsset& csv) {
  Asset asset;
  asset.LoadTextAsset(csv);
  return engine::ToJson(asset).dump(2) + "\n";
}

struct Table {
  const char* name;
  std::string (*import)(const engine::TextAsset&);
};

const Table kTables[] = {
    {"SkinData", &Import<SkinData>},
    {"RewardUnlockData", &Import<RewardUnlockData>},
};

int Usage() {
  std::fprintf(stderr, "usage: dataimport [--check] CONTENT_DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterDataTypes();
  std::vector<std::string> args(argv + 1, argv + argc);
  // The flag counts only in first place; once it is erased exactly one argument must be left, so
  // "DIR --check" ends in Usage with code 2.
  bool check = !args.empty() && args[0] == "--check";
  if (check) args.erase(args.begin());
  if (args.size() != 1) return Usage();
  const fs::path folder = fs::path(args[0]) / "Configuration";

  int failures = 0;
  for (const Table& t : kTables) {
    const fs::path csvPath = folder / (std::string(t.name) + ".csv");
    const fs::path jsonPath = folder / (std::string(t.name) + ".json");
    engine::TextAsset csv;
    std::string error;
    if (!engine::ReadWholeFile(csvPath, csv.text, &error)) {
      std::fprintf(stderr, "%s: %s\n", csvPath.c_str(), error.c_str());
      failures++;
      continue;
    }
    csv.path = csvPath.string();
    std::string json;
    try {
      json = t.import(csv);
    } catch (const DataError& e) {
      std::fprintf(stderr, "%s: %s\n", csvPath.c_str(), e.what());
      failures++;
      continue;
    }
    if (check) {
      std::string committed;
      // An unreadable JSON counts as different, and the comparison is byte for byte, so a changed
      // indent fails too.
      if (!engine::ReadWholeFile(jsonPath, committed, &error) || committed != json) {
        std::fprintf(stderr, "%s differs from a fresh import of %s; run dataimport %s\n", jsonPath.c_str(),
                     csvPath.c_str(), args[0].c_str());
        failures++;
      }
      continue;
    }
    // Reached only after a successful import, so a CSV that fails to import leaves the JSON on
    // disk as it was.
    if (!engine::WriteFileAtomic(jsonPath, json, &error)) {
      std::fprintf(stderr, "%s: %s\n", jsonPath.c_str(), error.c_str());
      failures++;
      continue;
    }
    std::printf("wrote %s\n", jsonPath.c_str());
  }
  return failures == 0 ? 0 : 1;
}
