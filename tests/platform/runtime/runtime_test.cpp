/*
 * Drives the runtime a counted number of frames at a time and checks what ran, in which order and
 * in which frame. Recorder reports its lifecycle callbacks through Note to the vector behind
 * g_events, which RuntimeHooks connects for the length of one test. Seq holds coroutines that
 * write to a log of their own, with the frame number in the text where the timing matters. The
 * scene tests load and clone templates, using Holder to see which references are filled in and
 * when, and read content from disk.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/object.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/template.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

// Null outside RuntimeHooks tests, so a Recorder made by a scene test reports nothing.
std::vector<std::string>* g_events = nullptr;
void Note(const std::string& s) {
  if (g_events) g_events->push_back(s);
}

// Copied into a Recorder's id while it is constructed. Awake already runs inside AddComponent, so
// a test that wants a particular name in the first events must set this beforehand. The value
// stays for later Recorders until it is changed or SetUp resets it.
std::string nextId = "r";

class Recorder : public Component {
  ENGINE_COMPONENT(Recorder)
 public:
  std::string id = nextId;
  bool spawnOnUpdate = false;
  void Awake() override { Note(id + ".Awake"); }
  void OnEnable() override { Note(id + ".OnEnable"); }
  void Start() override { Note(id + ".Start"); }
  void Update() override {
    Note(id + ".Update@" + std::to_string(Time::frameCount()));
    if (spawnOnUpdate) {
      // Cleared before creating the child, so one request gives one child and not another in each
      // later frame.
      spawnOnUpdate = false;
      nextId = "spawned";
      GameObject::Create("child")->AddComponent<Recorder>();
    }
  }
  void OnDisable() override { Note(id + ".OnDisable"); }
  void OnDestroy() override { Note(id + ".OnDestroy"); }
};
ENGINE_DEFINE_COMPONENT(Recorder, engine::Component, id)

class RuntimeHooks : public testsupport::RuntimeTest {
 protected:
  std::vector<std::string> events;
  void SetUp() override {
    RuntimeTest::SetUp();
    nextId = "r";
    g_events = &events;
  }
  void TearDown() override {
    // The base teardown goes first, while events is still connected, so callbacks it sets off have
    // a live vector to write to. The pointer must then be cleared, because the vector dies with
    // the fixture.
    RuntimeTest::TearDown();
    g_events = nullptr;
  }
  // Compares whole strings: an update is found only with its frame number, as in "r.Update@1".
  bool Has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

TEST_F(RuntimeHooks, CreationStartAndUpdateOrder) {
  auto* r = GameObject::Create("a")->AddComponent<Recorder>();
  // Awake and OnEnable at once; Start only before the first Update.
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  r->spawnOnUpdate = true;
  Frames(1);
  // The child gets Awake and OnEnable in the middle of the parent's Update, inside AddComponent,
  // but neither Start nor Update in frame 1.
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update@1", "spawned.Awake",
                                              "spawned.OnEnable"}));
  events.clear();
  Frames(1);
  // An object created during Update starts in the next frame.
  EXPECT_EQ(events, (std::vector<std::string>{"spawned.Start", "r.Update@2", "spawned.Update@2"}));
}

// The tree lookups walk children depth first (siblings in order), skip inactive subtrees unless
// asked, skip destroyed components, and look upwards from the object itself.
TEST_F(RuntimeHooks, TreeLookupsFollowOrderActivityAndDestruction) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", &root->transform());
  GameObject* a1 = GameObject::Create("a1", &a->transform());
  GameObject* b = GameObject::Create("b", &root->transform());
  auto* ra1 = a1->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  ra1->id = "a1";
  rb->id = "b";
  // ra1 is deeper than rb but comes first, because the whole branch under a is walked before b.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), ra1);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{ra1, rb}));
  EXPECT_EQ(a1->GetComponentInParent<Recorder>(), ra1);  // the object itself first
  auto* rroot = root->AddComponent<Recorder>();
  EXPECT_EQ(a->GetComponentInParent<Recorder>(), rroot);
  // The downward search also begins with the object itself, so root's new component now wins over
  // ra1.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rroot);

  // Only a is switched off. a1 keeps its own flag but lies in the inactive subtree, so its
  // component drops out too.
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{rroot, rb}));
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{rroot, ra1, rb}));
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(true), ra1);

  // No frame runs after this call, yet the lookups already pass over rroot. From root the answer
  // is then rb and not ra1, since a is still inactive.
  Destroy(rroot);
  EXPECT_EQ(a1->GetComponentInParent<Recorder>(), ra1);
  EXPECT_EQ(a->GetComponentInParent<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
}

TEST_F(RuntimeHooks, DestroyTakesEffectAtEndOfFrameAndRefsSeeIt) {
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  // Refs can be tested after the objects are gone, which the raw pointers go and r cannot.
  Ref<Recorder> ref(r);
  Ref<GameObject> goRef(go);
  Frames(1);
  // Only asks for the destruction. The callbacks and the clearing of the Refs come with the next
  // frame.
  Destroy(go);
  EXPECT_TRUE(ref) << "still present until the end of the frame";
  EXPECT_FALSE(Has("r.OnDestroy"));
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_TRUE(Has("r.OnDisable"));
  EXPECT_TRUE(Has("r.OnDestroy"));
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(RuntimeHooks, DestructionStillAskedForWhenTheWholeSceneGoesHappensOnce) {
  for (bool reset : {true, false}) {
    SCOPED_TRACE(reset ? "reset" : "scene change");
    // Both passes share the fixture's vector, so the first pass's OnDestroy entries would spoil
    // the counts of the second.
    events.clear();
    GameObject* root = GameObject::Create("root");
    nextId = "child";
    GameObject::Create("child", &root->transform())->AddComponent<Recorder>();
    nextId = "part";
    Recorder* part = root->AddComponent<Recorder>();
    // Asked for outside a frame: due at the end of the next one, but the scene goes first.
    Destroy(&root->transform().GetChild(0)->gameObject());
    Destroy(part);
    if (reset) {
      Runtime::Get().Reset();
    } else {
      // The change of scene is carried out by the frame that follows, which is also the frame in
      // which the two destructions are due.
      ASSERT_TRUE(SceneManager::LoadScene("TestScene"));
      Frames(1);
    }
    // 0 would mean the pending destruction was lost with the scene, 2 that the request and the
    // scene's end each ran it.
    EXPECT_EQ(std::count(events.begin(), events.end(), "child.OnDestroy"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "part.OnDestroy"), 1);
  }
}

TEST_F(RuntimeHooks, DeactivationDisablesAndStopsUpdates) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", &parent->transform());
  auto* r = child->AddComponent<Recorder>();
  Frames(1);
  // The child's own flag is not touched; it becomes inactive through its parent.
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_FALSE(r->isActiveAndEnabled());
  EXPECT_TRUE(Has("r.OnDisable"));
  // Drops the OnEnable from AddComponent as well, so the one found at the end can only come from
  // reactivation.
  events.clear();
  Frames(2);
  EXPECT_TRUE(events.empty());
  parent->SetActive(true);
  EXPECT_TRUE(Has("r.OnEnable"));
}

// ---- Sequences

class Seq : public Component {
  ENGINE_COMPONENT(Seq)
 public:
  std::vector<std::string> log;
  // The text before the first wait is logged during StartCoroutine; the rest runs in the frame
  // that ends the wait.
  Routine Scaled(float s) {
    log.push_back("begin");
    co_await WaitForSeconds{s};
    log.push_back("scaled@" + std::to_string(Time::frameCount()));
  }
  // Polls the unscaled clock once a frame, so it goes on at time scale 0. With s = 0 the end is
  // already reached, the loop body is skipped and the routine finishes inside StartCoroutine.
  Routine Real(float s) {
    float end = Time::realtimeSinceStartup() + s;
    while (Time::realtimeSinceStartup() < end) co_await NextFrame{};
    log.push_back("real@" + std::to_string(Time::frameCount()));
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame{};
    log.push_back("eof@" + std::to_string(Time::frameCount()));
  }
  // Takes a pointer so that the test can change the condition between frames; the bool must
  // outlive the wait.
  Routine Until(bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    log.push_back("until@" + std::to_string(Time::frameCount()));
  }
  Routine DeactivateSelf() {
    // Puts the deactivation into a resumed step, run by the frame loop and not by StartCoroutine.
    co_await NextFrame{};
    gameObject().SetActive(false);  // drops this very sequence while it runs
    // Being dropped does not cut the running step short: it continues to the next co_await, and
    // only the resumption after that is lost.
    log.push_back("after-deactivate");
    co_await NextFrame{};
    log.push_back("never");
  }
};
ENGINE_DEFINE_COMPONENT(Seq, engine::Component)

class Sequences : public testsupport::RuntimeTest {};

TEST_F(Sequences, FirstStepRunsInsideStartAndScaledWaitsHoldAtTimeScaleZero) {
  auto* s = GameObject::Create("s")->AddComponent<Seq>();
  s->StartCoroutine(s->Scaled(0.01f));
  EXPECT_EQ(s->log, (std::vector<std::string>{"begin"}));
  Frames(1);
  // 0.01 s is shorter than one frame, so the wait is over in frame 1.
  EXPECT_EQ(s->log.back(), "scaled@1");

  s->log.clear();
  Time::SetTimeScale(0);
  s->StartCoroutine(s->Scaled(0.1f));
  Frames(30);
  EXPECT_EQ(s->log.size(), 1u) << "held while the time scale is 0";
  Time::SetTimeScale(1);
  // At 60 frames a second 0.1 s takes 6 frames; the seventh leaves room for rounding. The 30
  // frames at scale 0 counted for nothing.
  Frames(7);
  EXPECT_EQ(s->log.size(), 2u);
}

TEST_F(Sequences, RealTimeRunsAtTimeScaleZeroAndZeroDoesNotWait) {
  auto* s = GameObject::Create("s")->AddComponent<Seq>();
  Time::SetTimeScale(0);
  s->StartCoroutine(s->Real(0));
  EXPECT_EQ(s->log, (std::vector<std::string>{"real@0"}));
  s->StartCoroutine(s->Real(0.5f));
  // Half a second is 30 frames at 60 a second. 29 must fall short and 31 must be enough, which
  // leaves a frame of slack on either side.
  Frames(29);
  EXPECT_EQ(s->log.size(), 1u);
  Frames(2);
  EXPECT_EQ(s->log.size(), 2u);
}

TEST_F(Sequences, EndOfFrameAndCondition) {
  auto* s = GameObject::Create("s")->AddComponent<Seq>();
  bool flag = true;
  s->StartCoroutine(s->EndOfFrame());
  s->StartCoroutine(s->Until(&flag));
  // The flag is already true, yet nothing is logged: WaitUntil gives up control first and tests
  // its condition in the next frame.
  EXPECT_TRUE(s->log.empty());
  Frames(1);
  // Started second but logged first, because conditions are checked before the end of the frame.
  EXPECT_EQ(s->log, (std::vector<std::string>{"until@1", "eof@1"}));
  flag = false;
  s->StartCoroutine(s->Until(&flag));
  Frames(3);
  EXPECT_EQ(s->log.size(), 2u);
  // Frames 2 to 4 passed with the flag false, so the wait ends in frame 5.
  flag = true;
  Frames(1);
  EXPECT_EQ(s->log.back(), "until@5");
}

TEST_F(Sequences, DroppedOnDeactivationAndStaysDropped) {
  auto* s = GameObject::Create("s")->AddComponent<Seq>();
  s->StartCoroutine(s->Scaled(0.05f));
  // Off and on again before any frame runs: the pending wait is lost at once, and reactivation
  // does not bring it back. Ten frames are well beyond the 0.05 s it would have needed.
  s->gameObject().SetActive(false);
  s->gameObject().SetActive(true);
  Frames(10);
  EXPECT_EQ(s->log, (std::vector<std::string>{"begin"}));
  // Deactivating from inside the sequence itself.
  s->StartCoroutine(s->DeactivateSelf());
  Frames(1);
  // Active again, so a sequence that had merely been paused would now get the chance to log
  // "never".
  s->gameObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(s->log.back(), "after-deactivate");
}

TEST_F(Sequences, DroppedWhenObjectDestroyed) {
  auto* s = GameObject::Create("s")->AddComponent<Seq>();
  s->StartCoroutine(s->Scaled(0.05f));
  Destroy(&s->gameObject());
  Frames(10);  // must not resume into freed memory (ASan)
  // An empty log would not tell a dropped routine from one still waiting, so the scheduler's own
  // count is checked.
  EXPECT_EQ(Runtime::Get().coroutines().Count(), 0u);
}

// ---- Scenes and content

class Scenes : public testsupport::RuntimeTest {};

TEST_F(Scenes, HeldLoadNeverDoneUntilReleasedAndSurvivorsKept) {
  GameObject* keep = GameObject::Create("keep");
  DontDestroyOnLoad(keep);
  // Held by a Ref because the object is destroyed by the scene change and is tested afterwards.
  Ref<GameObject> lose(GameObject::Create("lose"));
  auto op = SceneManager::LoadSceneAsync("TestScene");
  // Set before the first frame, so the load cannot activate the scene early.
  op->allowSceneActivation = false;
  for (int i = 0; i < 120; i++) {
    Frames(1);
    ASSERT_FALSE(op->isDone());
    ASSERT_LT(op->progress(), 1.0f);
  }
  // A held load stops at 0.9; the remainder stands for the activation, which comes in the first
  // frame after release.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestScene");
  EXPECT_FALSE(lose);
  EXPECT_NE(FindGameObject("keep"), nullptr);
  // The test creates no object of this name, so it must have come with the loaded scene.
  EXPECT_NE(FindGameObject("Holder"), nullptr);
}

class Holder : public Component {
  ENGINE_COMPONENT(Holder)
 public:
  // In content a reference is a path below the template's root: "Flag/Pole" for an object or its
  // transform, "Flag/Pole:Recorder" for a component on it.
  Ref<GameObject> target;
  Ref<Transform> pole;
  Ref<Recorder> recorder;
  std::vector<int> numbers;
  Vector3 offset{0, 0, 0};
  Color tint;
  // -1 means Awake never ran, 0 that it ran with an empty target, 1 that the target was already
  // there. It is not in the field list below, so it is no part of the content.
  int awakeSawTarget = -1;
  void Awake() override { awakeSawTarget = target ? 1 : 0; }
};
ENGINE_DEFINE_COMPONENT(Holder, engine::Component, target, pole, recorder, numbers, offset, tint)

TEST_F(Scenes, TemplateReferencesResolveBeforeAwakeAndClonesRemap) {
  // Content names component types by string, and a name that is not registered makes parsing fail.
  RegisterTypes<Holder, Recorder>();
  std::string err;
  auto t = Template::Parse(Json::parse(R"({
    "name": "Root",
    "components": [{"type": "Holder", "fields": {
        "target": "Flag", "pole": "Flag/Pole", "recorder": "Flag/Pole:Recorder",
        "numbers": [1, 2, 3], "offset": [1, 2, 3], "tint": "#ff000080"}}],
    "children": [{"name": "Flag", "position": [5, 0, 0],
                  "children": [{"name": "Pole", "components": [{"type": "Recorder", "fields": {"id": "pole"}}]}]}]
  })"),
                           "test", err);
  ASSERT_TRUE(t) << err;
  GameObject* go = Instantiate(*t);
  auto* h = go->GetComponent<Holder>();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->awakeSawTarget, 1);
  EXPECT_EQ(h->target->name, "Flag");
  EXPECT_EQ(h->pole->gameObject().name, "Pole");
  EXPECT_EQ(h->recorder->id, "pole");
  EXPECT_EQ(h->numbers, (std::vector<int>{1, 2, 3}));
  // The last two hex digits are alpha: 80 is 128 of 255, about 0.5.
  EXPECT_FLOAT_EQ(h->tint.a, 128.0f / 255.0f);
  // Pole has no position of its own; the 5 comes from its parent Flag.
  EXPECT_FLOAT_EQ(h->pole->position().x, 5);

  GameObject* copy = Instantiate(*go);
  auto* hc = copy->GetComponent<Holder>();
  // References inside the cloned tree must lead to the copy's own objects. Had they been copied as
  // they stand, both Holders would share one Flag.
  EXPECT_NE(hc->target.Get(), h->target.Get());
  EXPECT_TRUE(hc->target->transform().IsChildOf(&copy->transform()));
  EXPECT_EQ(hc->recorder->id, "pole");
  EXPECT_EQ(hc->numbers, h->numbers);
}

TEST_F(Scenes, MalformedContentLogsAndGivesNothing) {
  RegisterTypes<Holder>();
  struct Case {
    const char* json;
    const char* mentions;
  } cases[] = {
      {R"({"name":"A","components":[{"type":"NoSuchType"}]})", "NoSuchType"},
      {R"({"name":"A","components":[{"type":"Holder","fields":{"numbers":"x"}}]})", "numbers"},
      {R"({"name":"A","components":[{"type":"Holder","fields":{"nope":1}}]})", "nope"},
      {R"({"name":"A","layer":40})", "layer"},
      {R"({"name":"A","children":[{"name":"B","position":[1,"q",0]}]})", "A/B"},
  };
  for (auto& c : cases) {
    std::string err;
    EXPECT_FALSE(Template::Parse(Json::parse(c.json), "x", err)) << c.json;
    // The message must name the culprit: the type, the field, or for a nested object its path, as
    // in "A/B".
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
  }
  // Must exist before the loads, whose messages it collects.
  LogCapture cap;
  EXPECT_EQ(Resources::Load<Template>("Tests/Malformed"), nullptr);
  EXPECT_EQ(Resources::Load<Template>("Tests/DoesNotExist"), nullptr);
  EXPECT_EQ(Resources::Load<Template>("../etc/passwd"), nullptr);
  EXPECT_TRUE(cap.Contains("Tests/Malformed"));
  EXPECT_TRUE(cap.Contains("Tests/DoesNotExist"));
}

TEST_F(Scenes, AsyncResourceLoadCompletesOnMainThread) {
  auto req = Resources::LoadAsync<Template>("Tests/Simple");
  // Nothing has been completed on this thread yet, so the request is still open however fast the
  // load is.
  EXPECT_FALSE(req->isDone());
  // Finishes the request without running a frame.
  Resources::WaitAllAsync();
  ASSERT_TRUE(req->isDone());
  ASSERT_TRUE(req->asset());
  EXPECT_EQ(req->asset(), Resources::Load<Template>("Tests/Simple")) << "cached";
}

TEST_F(Scenes, ContentRootsAreSearchedInOrderAndSetContentRootReplacesThemAll) {
  namespace fs = std::filesystem;
  // The process id keeps test runs on the same machine out of each other's folders.
  fs::path base = fs::temp_directory_path() / ("runtime_roots_" + std::to_string(::getpid()));
  // The node name inside the file differs from root to root, so root.name later tells which folder
  // a template came from.
  auto write = [&](const std::string& root, const std::string& name, const std::string& node) {
    fs::create_directories(base / root);
    std::ofstream(base / root / (name + ".json")) << R"({"name": ")" << node << R"("})";
  };
  write("first", "Both", "from first");
  write("second", "Both", "from second");
  write("second", "OnlySecond", "second only");
  Resources::SetContentRoot(base / "first");
  Resources::AddContentRoot(base / "second");
  auto both = Resources::Load<Template>("Both");
  auto onlySecond = Resources::Load<Template>("OnlySecond");
  ASSERT_TRUE(both && onlySecond);
  EXPECT_EQ(both->root.name, "from first");
  EXPECT_EQ(onlySecond->root.name, "second only");
  // Drops "second" again. OnlySecond was loaded a moment ago, so the null result also shows that
  // an earlier load does not answer for a root that is gone.
  Resources::SetContentRoot(base / "first");
  LogCapture quiet;
  EXPECT_EQ(Resources::Load<Template>("OnlySecond"), nullptr);
  fs::remove_all(base);
}

}  // namespace
