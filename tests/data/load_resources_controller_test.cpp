#include "data/load_resources_controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/data_skin.h"
#include "data/sound_data.h"
#include "platform/render/texture.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/scene.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace loadertest {

// A data asset type derived from the skin table.
struct SpecialSkinData : SkinData {
  int32_t rarity = 0;
  ENGINE_REFLECT(SpecialSkinData)
};
ENGINE_DEFINE_DERIVED_RECORD(SpecialSkinData, SkinData, rarity)

}  // namespace loadertest

namespace {

// A content folder of its own, so files can appear and vanish under the loader.
class LoaderTest : public testsupport::RuntimeTest {
 protected:
  std::filesystem::path root;
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("data_loader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Configuration");
    std::filesystem::create_directories(root / "Scenes");
    Write("Configuration/SkinData.json", R"({"skinDatas":[{"id":0,"name":"bike_0","type":"Skin"}]})");
    Write("Scenes/A.json", R"({"name":"A","objects":[]})");
    Runtime::Get().Reset();
    Resources::UnloadAll();
    Resources::SetContentRoot(root);
  }
  void TearDown() override {
    Runtime::Get().Reset();
    Resources::UnloadAll();
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Forget the engine's own cache and the file, so only the loader can still answer.
  void DropFromStorage(const std::string& rel) {
    std::filesystem::remove(root / rel);
    Resources::UnloadAll();
  }
};

TEST_F(LoaderTest, SkinDataIsLoadedOnceAndSharedByEveryCaller) {
  LoadResourcesController* loader = LoadResourcesController::Instance();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->gameObject().name, "LoadResourcesController");
  auto first = loader->LoadSkinData();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->skinDatas.size(), 1u);
  DropFromStorage("Configuration/SkinData.json");
  EXPECT_EQ(LoadResourcesController::Instance()->LoadSkinData(), first);
  // The key is the joined text.
  EXPECT_EQ(loader->Load<SkinData>("Configuration/SkinData", ""), first);
  EXPECT_EQ(loader->Cache().size(), 1u);
}

TEST_F(LoaderTest, MissesAreCachedAndStorageIsAskedOnce) {
  LoadResourcesController* loader = LoadResourcesController::Instance();
  LogCapture log;
  EXPECT_EQ(loader->LoadSkinByName("none"), nullptr);
  EXPECT_EQ(loader->LoadSkinByName("none-lock"), nullptr);
  EXPECT_EQ(loader->LoadSkinByName("none"), nullptr);
  // The shop asks for sprites that may not exist: a miss is no warning.
  EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);

  EXPECT_EQ(loader->LoadSoundData(), nullptr);
  Write("Configuration/SoundData.json", R"({"soundElements":[]})");
  EXPECT_EQ(loader->LoadSoundData(), nullptr);
  EXPECT_EQ(loader->Cache().size(), 3u);
}

TEST_F(LoaderTest, TheFirstRequestOfAPathDecidesItsType) {
  LoadResourcesController* loader = LoadResourcesController::Instance();
  ASSERT_TRUE(loader->Load<SkinData>("Configuration/", "SkinData"));
  // A text asset exists at the same path, yet the cached entry is a SkinData.
  EXPECT_TRUE(Resources::Load<TextAsset>("Configuration/SkinData"));
  EXPECT_EQ(loader->Load<TextAsset>("Configuration/", "SkinData"), nullptr);
  EXPECT_TRUE(loader->Load<SkinData>("Configuration/", "SkinData"));
}

TEST_F(LoaderTest, ARequestFindsAnObjectThatIsAT) {
  Write("Configuration/Special.json", R"({"skinDatas":[{"id":3,"name":"bike_3","type":"Skin"}],"rarity":2})");
  LoadResourcesController* loader = LoadResourcesController::Instance();
  auto special = loader->Load<loadertest::SpecialSkinData>("Configuration/", "Special");
  ASSERT_TRUE(special);
  EXPECT_EQ(special->rarity, 2);
  // The cached object is a SkinData too: a request for its base type finds the same object.
  auto asBase = loader->Load<SkinData>("Configuration/", "Special");
  ASSERT_TRUE(asBase);
  EXPECT_EQ(asBase.get(), static_cast<SkinData*>(special.get()));
  EXPECT_EQ(asBase->skinDatas.at(0).name, "bike_3");
  // Not the other way round, and not an unrelated type.
  ASSERT_TRUE(loader->LoadSkinData());
  EXPECT_EQ(loader->Load<loadertest::SpecialSkinData>("Configuration/", "SkinData"), nullptr);
  EXPECT_EQ(loader->Load<SoundData>("Configuration/", "Special"), nullptr);
}

TEST_F(LoaderTest, LeavingTheSceneStartsAnEmptyCache) {
  LoadResourcesController* loader = LoadResourcesController::Instance();
  auto first = loader->LoadSkinData();
  ASSERT_TRUE(first);
  Ref<LoadResourcesController> ref(loader);
  ASSERT_TRUE(SceneManager::LoadScene("A"));
  Frames(1);
  EXPECT_FALSE(ref);
  Write("Configuration/SkinData.json", R"({"skinDatas":[]})");
  Resources::UnloadAll();
  LoadResourcesController* next = LoadResourcesController::Instance();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->Cache().empty());
  ASSERT_TRUE(next->LoadSkinData());
  EXPECT_TRUE(next->LoadSkinData()->skinDatas.empty());
}

}  // namespace
