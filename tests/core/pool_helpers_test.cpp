/*
 * Tests the object pool and the small helpers used around the game: rounding, cloning, colours,
 * dates, random numbers, scene walks, assertions and the game state. The pool tests spawn from one
 * parsed Coin template and follow objects as they are handed out, despawned, destroyed while
 * waiting or lost with their scene. Steps that depend on a deferred destruction or a scene change
 * run a frame before they check. Tests that create objects use the CoreTest fixture, while the
 * pure helpers run as plain tests.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

#include "core/game_helper.h"
#include "core/smart_pool.h"
#include "core_fixture.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/template.h"
#include "platform/runtime/transform.h"

using namespace engine;

namespace {

class PoolTest : public coretest::CoreTest {
 protected:
  std::shared_ptr<const Template> coin;
  void SetUp() override {
    CoreTest::SetUp();
    std::string error;
    coin = Template::Parse(Json::parse(R"({"name":"Coin","children":[{"name":"Shine"}]})"), "Coin", error);
    // A fatal failure in SetUp keeps the test body from running, so no test spawns from a null
    // template.
    ASSERT_TRUE(coin) << error;
  }
};

TEST_F(PoolTest, NamesRunFromZeroZeroAndDespawnedObjectsComeBack) {
  std::vector<GameObject*> made;
  // Eleven objects, so that the numbering passes from "Coin_09" to a number that needs no padding.
  for (int i = 0; i < 11; ++i) made.push_back(SmartPool::Spawn(coin, {0, 0, 0}, {1, 0, 0, 0}));
  EXPECT_EQ(made[0]->name, "Coin_00");
  EXPECT_EQ(made[2]->name, "Coin_02");
  EXPECT_EQ(made[10]->name, "Coin_10");
  EXPECT_EQ(made[0]->transform().parent()->gameObject().name, "Coin_pool");

  SmartPool::Despawn(made[3]);
  EXPECT_FALSE(made[3]->activeSelf());
  GameObject* again = SmartPool::Spawn(coin, {2, 3, 0}, {1, 0, 0, 0});
  // The same pointer proves reuse: the despawned object is handed out before a twelfth is made,
  // and it takes the new position.
  EXPECT_EQ(again, made[3]);
  EXPECT_TRUE(again->activeSelf());
  EXPECT_EQ(again->transform().position(), Vector3(2, 3, 0));
}

TEST_F(PoolTest, DespawningTwiceNeverHandsTheObjectOutTwice) {
  GameObject* a = SmartPool::Spawn(coin, {0, 0, 0}, {1, 0, 0, 0});
  SmartPool::Despawn(a);
  // If the second call put the object in the waiting stack again, `x` and `y` would be the same
  // object with two users.
  SmartPool::Despawn(a);
  GameObject* x = SmartPool::Spawn(coin, {0, 0, 0}, {1, 0, 0, 0});
  GameObject* y = SmartPool::Spawn(coin, {0, 0, 0}, {1, 0, 0, 0});
  EXPECT_EQ(x, a);
  EXPECT_NE(y, a);
}

TEST_F(PoolTest, PreloadDestroyedWhileWaitingAndOutsideObjects) {
  GameObject* container = SmartPool::Preload(coin, 5);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->transform().childCount(), 5);
  for (int i = 0; i < 5; ++i) SmartPool::Spawn(coin, {0, 0, 0}, {1, 0, 0, 0});
  // Still 5 children: the spawns took the waiting objects, where new ones would have made it 10.
  EXPECT_EQ(container->transform().childCount(), 5) << "the preloaded objects were used";

  // Sends all five spawned objects back to waiting, so the pool has a full stack for the next
  // step.
  SmartPool::ReturnPool(coin);
  // The top of the waiting stack is destroyed while it waits.
  Destroy(&container->transform().GetChild(4)->gameObject());
  Frames(1);
  GameObject* next = SmartPool::Spawn(coin, {0, 0, 0}, {1, 0, 0, 0});
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->IsDestroyed());
  // Five less the destroyed one. The spawn passed over the dead entry and took a living object
  // from the stack; a newly made one would bring the count back to 5.
  EXPECT_EQ(container->transform().childCount(), 4);

  GameObject* loose = GameObject::Create("loose");
  // An object that came from no pool is only switched off; it is not adopted, as the missing
  // PoolIdentify below shows.
  SmartPool::Despawn(loose);
  EXPECT_FALSE(loose->activeSelf());
  EXPECT_EQ(loose->GetComponent<PoolIdentify>(), nullptr);

  SmartPool::DestroyPool(coin);
  Frames(1);
  EXPECT_EQ(SmartPool::PoolCount(), 0u);
  EXPECT_EQ(FindGameObject("Coin_pool"), nullptr);
}

TEST_F(PoolTest, SceneLoadForgetsPoolsWhoseContainerWentWithTheScene) {
  // The pool manager outlives the scene while the Coin container does not, so the 0 below means
  // the manager dropped its dead pool and not that a new manager was made.
  DontDestroyOnLoad(&SmartPool::Instance()->gameObject());
  SmartPool::Spawn(coin, {0, 0, 0}, {1, 0, 0, 0});
  ASSERT_EQ(SmartPool::PoolCount(), 1u);
  ASSERT_TRUE(SceneManager::LoadScene("TestScene"));
  Frames(1);
  EXPECT_EQ(SmartPool::PoolCount(), 0u);
}

TEST(GameHelperTest, RoundsHalvesToEven) {
  // A tie goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4. 0.125 is exact in binary, so at
  // two digits it is a true tie and gives 0.12, while 1.26 is simply nearer to 1.3.
  std::tuple<float, int, float> cases[] = {{2.5f, 0, 2}, {3.5f, 0, 4}, {-2.5f, 0, -2}, {1.26f, 1, 1.3f}, {0.125f, 2, 0.12f}};
  for (auto [v, d, r] : cases) EXPECT_FLOAT_EQ(GameHelper::Round(v, d), r) << v << " " << d;
}

TEST(GameHelperTest, CloneColoursDatesAndRandom) {
  std::vector<int> empty;
  auto copy = GameHelper::Clone(empty);
  // Changing the copy must leave the source alone, even when it started out empty.
  copy.push_back(1);
  EXPECT_TRUE(empty.empty());
  std::vector<int> src{3, 1, 2};
  EXPECT_EQ(GameHelper::Clone(src), src);

  // Each pair of hex digits is divided by 255, so 80 becomes 128 / 255. Without a fourth pair
  // alpha is 1.
  EXPECT_EQ(GameHelper::GetColorFromString("#FF8000"), (Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(GameHelper::GetColorFromString("#00000080").a, 128 / 255.0f);
  EXPECT_EQ(GameHelper::GetColorFromString("red"), (Color{1, 0, 0, 1}));
  // Unreadable colours raise no error; they give all zeros, which is also fully transparent and so
  // differs from black.
  for (const char* bad : {"", "#12", "#GG0000", "#1234567", "nocolour"})
    EXPECT_EQ(GameHelper::GetColorFromString(bad), (Color{0, 0, 0, 0})) << bad;

  EXPECT_EQ(GameHelper::ConvertStringToDateTime("2024-03-05 14_07_09").ToString(), "2024-03-05 14:07:09");
  EXPECT_EQ(GameHelper::ConvertStringToDateTime("2024-3-5").ToString(), "2024-03-05 00:00:00");
  // Dates, unlike colours, do throw: for a month or day that does not exist, a missing part,
  // another order, or a time that stops after the hour.
  for (const char* bad : {"2024-13-05", "2024-03", "05 Mar 2024", "2024-03-05 14", "2024-02-30 00_00_00"})
    EXPECT_THROW(GameHelper::ConvertStringToDateTime(bad), std::invalid_argument) << bad;
  EXPECT_EQ(GameHelper::StartOfDay(*DateTime::Make(2024, 3, 5, 14, 7, 9)).ToString(), "2024-03-05 00:00:00");

  // The integer form leaves out its upper bound, yet equal bounds give that bound back. The float
  // form below may return either end.
  EXPECT_EQ(RandNumber::Random(5, 5), 5);
  for (int i = 0; i < 200; ++i) {
    int n = RandNumber::Random(0, 3);
    EXPECT_TRUE(n >= 0 && n < 3);
    float f = RandNumber::Random(2.0f, 4.0f);
    EXPECT_TRUE(f >= 2.0f && f <= 4.0f);
  }
}

using HelperSceneTest = coretest::CoreTest;

TEST_F(HelperSceneTest, ChildrenAndSceneWalk) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", &root->transform());
  GameObject::Create("a1", &a->transform());
  GameObject::Create("b", &root->transform());
  GameObject::Create("other");
  std::vector<std::string> names;
  for (GameObject* g : GameHelper::GetAllObjectsInScene()) names.push_back(g->name);
  // The walk goes depth first: a parent, then its whole subtree, then the next sibling, with the
  // roots in the order they were made.
  EXPECT_EQ(names, (std::vector<std::string>{"root", "a", "a1", "b", "other"}));

  GameHelper::HideAllChilds(root);
  EXPECT_FALSE(a->activeSelf());
  GameHelper::DeleteDestroyImmediateAllChilds(root);
  // No frame is needed here, because the children are destroyed immediately.
  EXPECT_EQ(root->transform().childCount(), 0);
}

TEST_F(HelperSceneTest, WarningsAssertsAndGameState) {
  LogCapture log;
  Common::Warning(true, "quiet");
  Common::Warning(false, "loud");
  GameObject* ctx = GameObject::Create("ctx");
  Common::Warning(false, ctx, "n={0}", 3);
  // "{5}" asks for an argument that was not passed. The helper logs "Error Content!" in its place
  // and lets no format error out to the caller.
  Common::LogWarning(ctx, "{5}", 1);
  EXPECT_FALSE(log.Contains("quiet"));
  EXPECT_TRUE(log.Contains("loud"));
  EXPECT_TRUE(log.Contains("n=3 (ctx)"));
  EXPECT_TRUE(log.Contains("Error Content!"));
  EXPECT_THROW(Common::Assert(false), std::logic_error);
  EXPECT_NO_THROW(Common::Assert(true, "fine"));
  // The formatted forms raise the formatted text, or "Error Content!" when the format fails.
  std::pair<std::function<void()>, const char*> formatted[] = {
      {[] { Common::Assert(false, "bad {0}", 7); }, "bad 7"},
      {[] { Common::Assert(false, "bad {3}", 7); }, "Error Content!"},
      {[] { Common::Assert(false, "plain"); }, "plain"},
  };
  for (auto& [call, message] : formatted) {
    try {
      call();
      // Reached only when the call returns normally; without it a form that raised nothing would
      // pass unnoticed.
      ADD_FAILURE() << "no error raised for \"" << message << "\"";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
  EXPECT_NO_THROW(Common::Assert(true, "fine {0}", 1));

  GameStates::Instance()->SetGameState(GameState::Win);
  EXPECT_EQ(GameStates::Instance()->GetGameState(), GameState::Win);
  EXPECT_EQ(GameStates::Instance()->gameObject().name, "GameStates (Singleton)");
}

}  // namespace
