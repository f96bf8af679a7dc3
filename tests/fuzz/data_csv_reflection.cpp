// The reflection table reader: quoted CSV into nested records. Any input either gives records or a
// DataError; records that were read survive a JSON round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/csv_tools.h"
#include "platform/runtime/codecs.h"
#include "quiet_log.h"

namespace fuzzrecords {

enum class Kind { Small = 0, Large = 1 };

}  // namespace fuzzrecords

ENGINE_ENUM(fuzzrecords::Kind, Small, Large)

namespace fuzzrecords {

struct Part {
  int32_t count = 0;
  std::vector<float> weights;
  ENGINE_REFLECT(Part)
};
struct Entry {
  std::string name;
  int64_t score = 0;
  bool on = false;
  Kind kind = Kind::Small;
  std::vector<int16_t> ids;
  std::vector<Part> parts;
  ENGINE_REFLECT(Entry)
};
ENGINE_DEFINE_RECORD(Part, count, weights)
ENGINE_DEFINE_RECORD(Entry, name, score, on, kind, ids, parts)

}  // namespace fuzzrecords

namespace {

using Parlow::CsvTools::CSVSerializer;
using Parlow::CsvTools::CsvReader;

template <class F>
void Try(F&& f) {
  try {
    f();
  } catch (const DataError&) {
  }
}

void RoundTrips(const fuzzrecords::Entry& e) {
  fuzzrecords::Entry back;
  std::string error;
  // Floats that are not finite write as null, which reads back as an error: only finite ones.
  for (auto& p : e.parts)
    for (float w : p.weights)
      if (!(w == w) || w > 3.4e38f || w < -3.4e38f) return;
  if (!engine::FromJson(engine::ToJson(e), back, error)) std::abort();
  if (engine::ToJson(back) != engine::ToJson(e)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The id and value mode logs each missing field.
  fuzzsupport::QuietLog();
  std::string text(reinterpret_cast<const char*>(data), size);
  Try([&] {
    for (auto& e : CsvReader::Deserialize<fuzzrecords::Entry>(text, ',')) RoundTrips(e);
  });
  Try([&] { RoundTrips(CsvReader::DeserializeIdValue<fuzzrecords::Entry>(text, 0, 1)); });
  Try([&] { CSVSerializer::Deserialize<fuzzrecords::Entry>(text, ';'); });
  Try([&] { CsvReader::DeserializeIdValue<fuzzrecords::Part>(text, 2, 0); });
  return 0;
}
