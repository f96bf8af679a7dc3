/*
 * Checks the three singleton bases by how their instance comes into being, how duplicates are
 * treated and what remains after a scene change or quit. Small probe components stand in for real
 * managers, and a temporary content folder supplies a manager template and two scenes. Tests ask
 * for Instance(), load a scene or destroy objects, run a frame so the change takes effect, and ask
 * again. The persistent kind answers null once its cached instance is destroyed, whereas the scene
 * kind makes a new one.
 */
#include "core/singleton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/codecs.h"
#include "platform/runtime/scene.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

class PersistentProbe : public SingletonMonoDontDestroy<PersistentProbe> {
  ENGINE_COMPONENT(PersistentProbe)
 public:
  // The default differs from the 7 in the template, so reading 7 proves that the template was
  // used.
  int value = 0;
};
ENGINE_DEFINE_COMPONENT(PersistentProbe, engine::Component, value)

class SceneProbe : public SingletonMono<SceneProbe> {
  ENGINE_COMPONENT(SceneProbe)
};
ENGINE_DEFINE_COMPONENT(SceneProbe, engine::Component)

// Declares its own creation hook, so duplicates are kept.
class OwnAwakeProbe : public SingletonMono<OwnAwakeProbe> {
  ENGINE_COMPONENT(OwnAwakeProbe)
 public:
  void Awake() override {}
};
ENGINE_DEFINE_COMPONENT(OwnAwakeProbe, engine::Component)

}  // namespace

namespace probes {
// Declared in a named namespace because the tests expect the qualified name probes::AppProbe in
// both the object's name and the warning.
class AppProbe : public Singleton<AppProbe> {
  ENGINE_COMPONENT(AppProbe)
};
ENGINE_DEFINE_COMPONENT(AppProbe, engine::Component)
}  // namespace probes
using probes::AppProbe;

namespace {

// A content folder of its own: a manager template and two scenes.
class SingletonTest : public testsupport::RuntimeTest {
 protected:
  std::filesystem::path root;
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    root = std::filesystem::temp_directory_path() / ("core_singleton_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Managers");
    std::filesystem::create_directories(root / "Scenes");
    Write("Managers/PersistentProbe.json",
          R"({"name":"Probe","components":[{"type":"PersistentProbe","fields":{"value":7}}]})");
    Write("Scenes/A.json", R"({"name":"A","objects":[]})");
    Write("Scenes/WithProbe.json",
          R"({"name":"WithProbe","objects":[{"name":"Placed","components":[{"type":"PersistentProbe"}]}]})");
    // Starts a new run before the content root changes. An instance or template kept from an
    // earlier test would otherwise answer in place of the files just written.
    Runtime::Get().Reset();
    Resources::UnloadAll();
    Resources::SetContentRoot(root);
  }
  void TearDown() override {
    Runtime::Get().Reset();
    Resources::UnloadAll();
    // The folder goes last, after the objects and loaded resources that came from it have been let
    // go.
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Skips objects that are already destroyed but still listed, so the result is the number of live
  // ones.
  static int CountNamed(const std::string& name) {
    int n = 0;
    for (GameObject* g : AllGameObjects())
      if (g->name == name && !g->IsDestroyed()) ++n;
    return n;
  }
};

TEST_F(SingletonTest, PersistentIsBuiltOnceFromTemplateAndSurvivesSceneChange) {
  PersistentProbe* p = PersistentProbe::Instance();
  ASSERT_NE(p, nullptr);
  // 7 comes from the template's fields, so the object was built from the file and not as a bare
  // component.
  EXPECT_EQ(p->value, 7);
  EXPECT_EQ(p->gameObject().name, "(singleton) PersistentProbe");
  EXPECT_EQ(PersistentProbe::Instance(), p);
  EXPECT_EQ(CountNamed("(singleton) PersistentProbe"), 1);
  ASSERT_TRUE(SceneManager::LoadScene("A"));
  Frames(1);
  EXPECT_EQ(PersistentProbe::Instance(), p);
  // Asking again after the scene change must neither lose the object nor build a second one beside
  // it.
  EXPECT_EQ(CountNamed("(singleton) PersistentProbe"), 1);
}

TEST_F(SingletonTest, PersistentFoundInSceneLivesWithThatScene) {
  ASSERT_TRUE(SceneManager::LoadScene("WithProbe"));
  PersistentProbe* p = PersistentProbe::Instance();
  ASSERT_NE(p, nullptr);
  // An instance already placed in the scene is taken before the template is considered. It keeps
  // its own name and is not made persistent, so it goes when its scene does.
  EXPECT_EQ(p->gameObject().name, "Placed");
  // The reference turns false once the object is destroyed. The raw pointer gives no such sign and
  // must not be followed after the scene change.
  Ref<PersistentProbe> ref(p);
  ASSERT_TRUE(SceneManager::LoadScene("A"));
  Frames(1);
  EXPECT_FALSE(ref);
  // The cached instance is gone: the class answers none for the rest of the run, template or not.
  EXPECT_EQ(PersistentProbe::Instance(), nullptr);
}

TEST_F(SingletonTest, DestroyingAnotherCopyKeepsTheCachedInstance) {
  PersistentProbe* p = PersistentProbe::Instance();
  ASSERT_NE(p, nullptr);
  // A scene that carries its own copy is unloaded, and a stray duplicate is destroyed.
  ASSERT_TRUE(SceneManager::LoadScene("WithProbe"));
  Frames(1);
  // By now there are three copies: the cached one, the one placed in the scene and this one. Only
  // the destruction of the cached one may change what Instance() answers.
  GameObject::Create("dup")->AddComponent<PersistentProbe>();
  EXPECT_EQ(PersistentProbe::Instance(), p);
  ASSERT_TRUE(SceneManager::LoadScene("A"));
  Frames(1);
  // Removes whatever copies outlived the scene, leaving the cached one alone for the next check.
  for (auto* c : FindObjectsOfType<PersistentProbe>())
    if (c != p) Destroy(&c->gameObject());
  Frames(1);
  EXPECT_EQ(PersistentProbe::Instance(), p);

  // Now the cached instance itself goes, and the class must answer null even though the template
  // is still there.
  Destroy(&p->gameObject());
  Frames(1);
  EXPECT_EQ(PersistentProbe::Instance(), nullptr);
}

// The game cannot start without a manager's template: an error naming the path, once, however
// often the callers ask.
TEST_F(SingletonTest, PersistentWithoutTemplateIsNoneWithOneErrorNamingThePath) {
  std::filesystem::remove(root / "Managers/PersistentProbe.json");
  LogCapture log;
  EXPECT_EQ(PersistentProbe::Instance(), nullptr);
  EXPECT_EQ(PersistentProbe::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "\"Managers/PersistentProbe\""), 1);
  // The total is checked besides the matching count, so a second message in other words would fail
  // as well.
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(SingletonTest, SceneSingletonCreatedKeepsFirstAndIsReplacedAfterSceneChange) {
  SceneProbe* s = SceneProbe::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject().name, "SceneProbe");
  EXPECT_EQ(SceneProbe::Instance(), s);

  GameObject* dup = GameObject::Create("second");
  // The second component finds an instance already registered and destroys its whole game object,
  // not just itself. Anything else put on that object is lost with it.
  dup->AddComponent<SceneProbe>();
  Ref<GameObject> dupRef(dup);
  Frames(1);
  EXPECT_FALSE(dupRef) << "a duplicate destroys its own object";
  EXPECT_EQ(SceneProbe::Instance(), s);

  Ref<SceneProbe> old(s);
  EXPECT_FALSE(SceneProbe::IsNull());
  ASSERT_TRUE(SceneManager::LoadScene("A"));
  Frames(1);
  EXPECT_FALSE(old);
  // Asked before Instance(), which would create a new object and hide the empty state.
  EXPECT_TRUE(SceneProbe::IsNull());
  SceneProbe* fresh = SceneProbe::Instance();
  ASSERT_NE(fresh, nullptr);
  // The replacement belongs to the newly active scene, so it will live only as long as that one.
  EXPECT_EQ(fresh->gameObject().scene(), &SceneManager::GetActiveScene());
}

TEST_F(SingletonTest, OwnCreationHookKeepsDuplicatesAndRegistersOnFirstRead) {
  auto* a = GameObject::Create("a")->AddComponent<OwnAwakeProbe>();
  auto* b = GameObject::Create("b")->AddComponent<OwnAwakeProbe>();
  Ref<OwnAwakeProbe> bRef(b);
  // Two components exist, yet nothing is registered, because the empty Awake replaces the base's
  // hook. IsNull() reports the registration and does not search.
  EXPECT_TRUE(OwnAwakeProbe::IsNull());
  Frames(1);
  EXPECT_TRUE(bRef);
  // The first read searches and settles on the one created first; the other stays alive beside it.
  EXPECT_EQ(OwnAwakeProbe::Instance(), a);
}

TEST_F(SingletonTest, AppSingletonCreatedPersistsAndWarnsOnEveryReadAfterQuit) {
  AppProbe* a = AppProbe::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject().name, "probes::AppProbe (Singleton)");
  ASSERT_TRUE(SceneManager::LoadScene("A"));
  Frames(1);
  EXPECT_EQ(AppProbe::Instance(), a);

  LogCapture log;
  // Quitting is announced without destroying anything by hand. From then on reads give null and do
  // not create an object during shutdown.
  Runtime::Get().NotifyQuit();
  EXPECT_EQ(AppProbe::Instance(), nullptr);
  EXPECT_EQ(AppProbe::Instance(), nullptr);
  // Two reads, two warnings, unlike the missing template above, which is reported once however
  // often it is asked for.
  EXPECT_EQ(log.Count(LogLevel::Warning, "[Singleton] Instance 'probes::AppProbe' already destroyed. Returning null."), 2);
}

}  // namespace
