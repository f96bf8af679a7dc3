// The shipped level content: every level the game can reach, the ragdolls of every skin, and the
// game scene's level play root, instantiated the way the game does it.
#include <gtest/gtest.h>

#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/moto_controller.h"
#include <set>

#include "platform/physics/rigidbody.h"
#include "platform/render/polygon_renderer.h"
#include "platform/runtime/template.h"
#include "platform/runtime/transform.h"
#include "platform/ui/particles.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/store/temp_data_folder.h"

namespace {

// Runs on the shipped content instead of the small test levels. Templates are cached by path, so
// they are unloaded after the root is set; otherwise a level of the same name from another root
// could be returned.
class LevelContent : public ::testing::Test {
 protected:
  testsupport::TempDataFolder data;
  void SetUp() override {
    engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
    engine::Resources::UnloadAll();
    engine::Runtime::Get().Reset();
  }
  void TearDown() override { engine::Runtime::Get().Reset(); }
};

// LevelMax is read from the template's data rather than copied here, and it is an inclusive index:
// 29 means thirty levels, from Levels/Level1 to Levels/Level30.
TEST_F(LevelContent, EveryReachableLevelIsACompleteLevelNearTheOrigin) {
  auto play = engine::Resources::Load<engine::Template>("Levels/Parts/LevelPlay");
  ASSERT_TRUE(play);
  // Stays -1 when the root of the template has no GamePlayManager, which then fails the check
  // below instead of skipping the loop unnoticed.
  int levelMax = -1;
  for (const auto& c : play->root.components)
    if (c.type == &GamePlayManager::StaticType()) levelMax = c.fields["LevelMax"].get<int>();
  ASSERT_EQ(levelMax, 29);
  for (int index = 0; index <= levelMax; index++) {
    const std::string path = GamePlayManager::LevelPath(index);
    SCOPED_TRACE(path);
    // A fresh capture for each level, so an error counts against the level that caused it.
    engine::LogCapture log;
    auto tmpl = engine::Resources::Load<engine::Template>(path);
    ASSERT_TRUE(tmpl);
    engine::GameObject* level = engine::Instantiate(*tmpl);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "every reference resolves";
    auto* controller = level->GetComponent<LevelController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->posCam && controller->posStartMotor && controller->flagObject && controller->tutLevelObject);
    EXPECT_FALSE(controller->tutLevelObject->activeSelf()) << "the hint waits to be shown";
    // A finished stroke shrinks toward the origin, so the play stays near it.
    for (engine::Transform* t : {controller->posStartMotor.Get(), controller->flagObject.Get()})
      EXPECT_LT(glm::length(engine::Vector2(t->position())), 12.0f);
    // Levels run from left to right, so the bike has to start on the flag's left.
    EXPECT_LT(controller->posStartMotor->position().x, controller->flagObject->position().x);
    // An entry whose reference did not resolve would sit in the list as null.
    for (auto& box : controller->listBox) EXPECT_TRUE(box);
    // Destroyed at once, because no frame is stepped here that could carry out a deferred destroy,
    // and the levels would pile up.
    engine::DestroyImmediate(level);
  }
}

// The ids 0 to 10 match the eleven entries of the bike's motorList. The body has to be on the
// ragdoll's root object, since children are not searched.
TEST_F(LevelContent, EverySkinHasARagdollWithABodyToThrow) {
  for (int id = 0; id <= 10; id++) {
    SCOPED_TRACE(id);
    auto tmpl = engine::Resources::Load<engine::Template>("MotorRagdoll/" + std::to_string(id));
    ASSERT_TRUE(tmpl);
    engine::GameObject* ragdoll = engine::Instantiate(*tmpl);
    EXPECT_NE(ragdoll->GetComponent<engine::Rigidbody>(), nullptr);
    engine::DestroyImmediate(ragdoll);
  }
}

TEST_F(LevelContent, TheBikeShowsElevenSkinsAndSixTrailsEachItsOwn) {
  engine::LogCapture log;
  auto play = engine::Resources::Load<engine::Template>("Levels/Parts/LevelPlay");
  ASSERT_TRUE(play);
  engine::GameObject* root = engine::Instantiate(*play);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // The true argument includes inactive objects, here and in the searches below, so a skin or
  // trail that is switched off is found as well.
  MotoController* bike = root->GetComponentInChildren<MotoController>(true);
  ASSERT_NE(bike, nullptr);
  ASSERT_EQ(bike->motorList.size(), 11u);
  ASSERT_EQ(bike->trailList.size(), 6u);
  EXPECT_TRUE(bike->fontWheel && bike->backWheel && bike->tire_front && bike->boxCantDraw && bike->animator);
  EXPECT_NE(bike->fontWheel.Get(), bike->backWheel.Get());
  // The front joint must hold the very object named as the front tyre; a mix-up of the wheels
  // would pass the null checks above.
  EXPECT_EQ(&bike->fontWheel->connectedBody->gameObject(), bike->tire_front.Get());
  EXPECT_TRUE(bike->CompareTag("Player"));
  // Each skin draws its own shapes or colours, and each trail its own particles.
  std::set<std::string> skins, trails;
  for (auto& skin : bike->motorList) {
    std::string look;
    // The key joins the colour and the points of every shape in order. Transparency is left out,
    // and to_string keeps six decimals, so a difference in those alone does not count.
    for (auto* r : skin->GetComponentsInChildren<engine::PolygonRenderer>(true)) {
      look += std::to_string(r->color.r) + std::to_string(r->color.g) + std::to_string(r->color.b);
      for (auto p : r->points) look += std::to_string(p.x) + std::to_string(p.y);
    }
    skins.insert(look);
  }
  for (auto& trail : bike->trailList) {
    auto* e = trail->GetComponentInChildren<engine::ParticleEmitter>(true);
    ASSERT_NE(e, nullptr);
    // Trails are told apart by the start colour of their first emitter only; two trails of one
    // colour would fail even with different shapes.
    trails.insert(std::to_string(e->startColor.r) + std::to_string(e->startColor.g) + std::to_string(e->startColor.b));
  }
  EXPECT_EQ(skins.size(), 11u);
  EXPECT_EQ(trails.size(), 6u);
  engine::DestroyImmediate(root);
}

}  // namespace
