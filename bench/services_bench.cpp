// Costs of the stores: the game writes a preference at once on every change, so the write-through
// (atomic replace with a flush) sets what a coin or level change costs; the record JSON and the
// scrambled file are what each save pays.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "platform/runtime/app_options.h"
#include "platform/runtime/codecs.h"
#include "platform/store/json_utility.h"
#include "platform/store/prefs.h"
#include "platform/store/scrambled_store.h"
#include "platform/store/store_file.h"

namespace {

// ENGINE_DEFINE_RECORD names the fields by hand, so a field added to the struct has to be added to
// that list as well.
struct Item {
  engine::ObscuredInt id;
  engine::ObscuredLong value;
  ENGINE_REFLECT(Item)
};
ENGINE_DEFINE_RECORD(Item, id, value)

struct Record {
  int64_t createdTimestamp = 0;
  int currentSkinSelected = 1;
  std::vector<int> skinBought;
  std::vector<Item> resources;
  ENGINE_REFLECT(Record)
};
ENGINE_DEFINE_RECORD(Record, createdTimestamp, currentSkinSelected, skinBought, resources)

struct TempData {
  // Gives one benchmark a data directory of its own. It must stay in scope for the whole run,
  // because its destructor deletes the directory.
  std::filesystem::path dir;
  TempData() {
    // mkdtemp writes the chosen name over the six X characters, so the template has to sit in a
    // writable string.
    std::string t = (std::filesystem::temp_directory_path() / "inkbike-bench-XXXXXX").string();
    dir = mkdtemp(t.data());
    engine::Options().dataDir = dir;
    // Comes after dataDir is set, so that the reload meets the new directory.
    engine::PlayerPrefs::Reload();
  }
  ~TempData() {
    engine::PlayerPrefs::Reload();
    std::filesystem::remove_all(dir);
  }
};

void BM_PrefsSetIntWriteThrough(benchmark::State& state) {
  TempData data;
  // Twenty other keys are stored first, so that the timed writes work on a store that already has
  // content.
  for (int i = 0; i < 20; ++i) engine::PlayerPrefs::SetInt("key" + std::to_string(i), i);
  int v = 0;
  // The value rises on each pass, so no write repeats the one before it.
  for (auto _ : state) engine::PlayerPrefs::SetInt("CURRENT_GOLD", ++v);
}
BENCHMARK(BM_PrefsSetIntWriteThrough)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
  TempData data;
  engine::PlayerPrefs::SetInt("CURRENT_LEVEL", 4);
  for (auto _ : state) benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("CURRENT_LEVEL"));
}
BENCHMARK(BM_PrefsGetInt);

// Builds skins 0 to 29 and thirty items, from id 0 with value 1000 to id 29 with value 1029.
Record MakeRecord() {
  Record r;
  for (int i = 0; i < 30; ++i) r.skinBought.push_back(i);
  for (int i = 0; i < 30; ++i) {
    Item it;
    it.id = i;
    it.value = 1000 + i;
    r.resources.push_back(it);
  }
  return r;
}

void BM_RecordJsonRoundTrip(benchmark::State& state) {
  Record r = MakeRecord();
  for (auto _ : state) {
    std::string text = engine::JsonUtility::ToJson(r);
    benchmark::DoNotOptimize(engine::JsonUtility::FromJson<Record>(text));
  }
}
BENCHMARK(BM_RecordJsonRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_ScrambledFileRoundTrip(benchmark::State& state) {
  engine::StoreTable t;
  // The record is turned to JSON once, outside the loop, so the passes time the file encoding and
  // decoding alone.
  t["dataCreatePlayerObscured"] = engine::JsonUtility::ToJson(MakeRecord());
  t["user_consent"] = true;
  for (auto _ : state) {
    // A fresh table for each pass, so decoding does not start with the entries of the pass before.
    engine::StoreTable back;
    std::string error;
    benchmark::DoNotOptimize(engine::DecodeScrambledFile(engine::EncodeScrambledFile(t), back, error));
  }
}
BENCHMARK(BM_ScrambledFileRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
