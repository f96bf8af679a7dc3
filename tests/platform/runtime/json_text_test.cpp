// Outside text as JSON: nesting beyond the bound is refused like text that is not JSON, and the
// bound leaves room for every shipped file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/content.h"
#include "platform/runtime/json_text.h"
#include "platform/runtime/log.h"
#include "platform/runtime/template.h"
#include "support/deep_json.h"
#include "support/runtime_fixture.h"

using namespace engine;
using testsupport::NestedArrays;
using testsupport::NestedObjects;

namespace fs = std::filesystem;

namespace {

// Depth counts every open array or object, empty ones included. So bound arrays around a 1 still
// read, while the same arrays around {} are one level too deep; one object, bound - 2 arrays and
// an inner {} come to exactly the bound.
TEST(JsonText, NestingBeyondTheBoundReadsAsNotJson) {
  const size_t bound = kMaxJsonDepth;
  struct Case {
    const char* what;
    std::string text;
    bool reads;
  } cases[] = {
      {"arrays at the bound", NestedArrays(bound, "1"), true},
      {"objects at the bound", NestedObjects(bound), true},
      {"arrays and objects at the bound", "{\"a\":" + NestedArrays(bound - 2, "{}") + "}", true},
      {"brackets inside a text do not nest", "[\"" + std::string(1000, '[') + "\"]", true},
      {"arrays one past the bound", NestedArrays(bound + 1), false},
      {"objects one past the bound", NestedObjects(bound + 1), false},
      {"an empty object one past the bound", NestedArrays(bound, "{}"), false},
      {"arrays nested 200,000 deep", NestedArrays(), false},
      {"objects nested 200,000 deep", NestedObjects(testsupport::kDeepNesting), false},
      {"deep inside a member", "{\"ok\":1,\"deep\":" + NestedArrays() + "}", false},
      {"not JSON", "{\"a\":", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json j = ParseJsonText(c.text);
    // Refusal arrives as a discarded value, not as an exception, for too deep and malformed text
    // alike.
    EXPECT_EQ(!j.is_discarded(), c.reads);
    if (c.reads) {
      // Compared only for accepted texts: the plain parser would throw on the malformed one, and
      // the very deep ones are kept away from it.
      EXPECT_EQ(j, Json::parse(c.text));
    }
  }
}

TEST(JsonText, EveryShippedJsonFileIsWithinTheBound) {
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(INKBIKE_CONTENT_DIR)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    SCOPED_TRACE(e.path().string());
    auto text = Resources::ReadFile(e.path());
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(text);
    EXPECT_FALSE(ParseJsonText(*text).is_discarded());
    files++;
  }
  // Without a minimum count, an empty directory would let the loop pass having checked nothing.
  EXPECT_GT(files, 50) << "the shipped content was found";
}

class DeepContent : public testsupport::RuntimeTest {
 protected:
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("json_text_" + std::to_string(::getpid()));
  void SetUp() override {
    RuntimeTest::SetUp();
    fs::create_directories(dir);
    Resources::AddContentRoot(dir);
  }
  void TearDown() override {
    // The runtime is torn down first, while the content directory it was given still exists.
    RuntimeTest::TearDown();
    fs::remove_all(dir);
  }
};

TEST_F(DeepContent, ATemplateNestedTooDeepIsLoggedAsNotJson) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the load below reads it.
  std::ofstream(dir / "Deep.json") << "{\"name\":\"Deep\",\"children\":" << NestedArrays() << "}";
  LogCapture log;
  EXPECT_EQ(Resources::Load<Template>("Deep"), nullptr);
  EXPECT_TRUE(log.Contains("\"Deep\" is not valid JSON")) << "the message of any text that is not JSON";
}

}  // namespace
