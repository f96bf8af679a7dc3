// Every template and scene the game ships parses with the types the game registers: a component type
// that a library leaves out of its Register<Name>Types() shows here, named with its file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/runtime/content.h"
#include "platform/runtime/template.h"
#include "support/runtime_fixture.h"

namespace fs = std::filesystem;

namespace {

// A scene holds "objects"; a template has components, children or an included template. Other JSON
// files are data assets, read by their own type.
bool IsTemplateOrScene(const engine::Json& j) {
  return j.is_object() && (j.contains("objects") || j.contains("components") || j.contains("children") ||
                           j.contains("template"));
}

using ShippedContent = testsupport::RuntimeTest;

TEST_F(ShippedContent, EveryTemplateAndSceneParses) {
  std::set<std::string> checked;
  std::vector<std::string> failures;
  for (const auto& entry : fs::recursive_directory_iterator(INKBIKE_CONTENT_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::string logical = fs::relative(entry.path(), INKBIKE_CONTENT_DIR).replace_extension().generic_string();
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    engine::Json j = engine::Json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
      failures.push_back(logical + ": not valid JSON");
      continue;
    }
    if (!IsTemplateOrScene(j)) continue;
    checked.insert(logical);
    std::string error;
    if (!engine::Template::Parse(j, logical, error)) failures.push_back(logical + ".json: " + error);
  }
  for (const std::string& f : failures) ADD_FAILURE() << f;
  // The walk found the game's files, so an empty pass cannot hide a broken one.
  for (const char* known : {"Scenes/Loading", "Scenes/GamePlay", "Managers/GameManager"})
    EXPECT_TRUE(checked.count(known)) << known << " was not checked";
}

}  // namespace
