/*
 * Turns the rows of a CSV table into shop items, one DataSkin per row, building the new list apart
 * and moving it into skinDatas last.
 */
#include "data/data_skin.h"

#include "data/cell_parse.h"
#include "data/csv_reader.h"
#include "platform/runtime/codecs.h"

namespace {

DataSkin SkinFromRow(const CSVRow& row, size_t rowNumber) {
  using namespace cellparse;
  // Goes into every error text below; LoadTextAsset counts rows from 1, so index 0 is reported as
  // row 1.
  const std::string where = "SkinData row " + std::to_string(rowNumber);
  DataSkin s;
  s.id = WholeNumber(Cell(row, "id", where), where + " \"id\"");
  s.type = EnumMember<TypeSkin>(Cell(row, "skin_type", where), true, where + " \"skin_type\"");
  s.name = Cell(row, "name", where);
  return s;
}

}  // namespace

DataSkin DataSkinFromRow(const CSVRow& row) { return SkinFromRow(row, 1); }

void SkinData::LoadTextAsset(const engine::TextAsset& dataText) {
  CSVTable rows = CSVReader::Read(dataText);
  std::vector<DataSkin> fresh;
  fresh.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); i++) fresh.push_back(SkinFromRow(rows[i], i + 1));
  skinDatas = std::move(fresh);
}

ENGINE_DEFINE_RECORD(SkinData, skinDatas)
