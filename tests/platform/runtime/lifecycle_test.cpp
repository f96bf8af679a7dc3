// Lifecycle order and destruction as game code relies on them: what a hook may destroy while others are
// being destroyed, when Awake, OnEnable and Start come, how sequences wait, and time inside fixed steps.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>

#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/object.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/template.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

// Every hook of every probe, in call order: "<id>.<Hook>", with "@<frame>" for the frame hooks.
std::vector<std::string> g_log;
// What a probe does in a hook, by "<id>.<Hook>".
std::map<std::string, std::function<void(class Probe&)>> g_act;

// Turns each lifecycle call into a log entry and then runs whatever action the test has registered
// for that hook. Tests steer it through the two global tables, so no subclass is needed per
// scenario.
class Probe : public Component {
  ENGINE_COMPONENT(Probe)
 public:
  std::string id = "p";
  Probe() = default;
  explicit Probe(std::string i) : id(std::move(i)) {}
  void Awake() override { Fire("Awake"); }
  void OnEnable() override { Fire("OnEnable"); }
  void Start() override { Fire("Start"); }
  void FixedUpdate() override { Fire("FixedUpdate", true); }
  void Update() override { Fire("Update", true); }
  void OnDisable() override { Fire("OnDisable"); }
  void OnDestroy() override { Fire("OnDestroy"); }

 private:
  // The entry is written before the action runs, so hooks triggered by the action appear after
  // their cause. Only the log carries the frame: id "a" in frame 2 logs "a.FixedUpdate@2", while
  // its action is looked up as "a.FixedUpdate".
  void Fire(const std::string& hook, bool withFrame = false) {
    std::string key = id + "." + hook;
    g_log.push_back(withFrame ? key + "@" + std::to_string(Time::frameCount()) : key);
    if (auto it = g_act.find(key); it != g_act.end()) {
      auto act = it->second;  // the action may replace the table's entries
      act(*this);
    }
  }
};
// Naming id here lets the templates below set it under "fields"; their expected logs show that it
// is filled in before Awake runs.
ENGINE_DEFINE_COMPONENT(Probe, engine::Component, id)

// A component found only on child objects, to look children up by type.
class ChildMark : public Component {
  ENGINE_COMPONENT(ChildMark)
};
ENGINE_DEFINE_COMPONENT(ChildMark, engine::Component)

class Lifecycle : public testsupport::RuntimeTest {
 protected:
  void SetUp() override {
    g_log.clear();
    g_act.clear();
    RuntimeTest::SetUp();
  }
  // The actions are dropped only after the runtime is torn down. They capture raw object pointers,
  // so none may carry over into the next test.
  void TearDown() override {
    RuntimeTest::TearDown();
    g_act.clear();
  }
  // Matches whole entries, so a frame hook must be asked for with its frame, as in
  // "first.Update@2".
  static int Count(const std::string& entry) { return static_cast<int>(std::count(g_log.begin(), g_log.end(), entry)); }
  // The log entries of one probe, in order.
  static std::vector<std::string> Of(const std::string& id) {
    // Entries are picked by the prefix id plus dot, so "a" does not pick up "a1.Awake". The prefix
    // is cut off: "x.Update@2" comes back as "Update@2".
    std::vector<std::string> out;
    for (auto& e : g_log)
      if (e.rfind(id + ".", 0) == 0) out.push_back(e.substr(id.size() + 1));
    return out;
  }
  static GameObject* WithProbe(const std::string& name, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    // The id goes through the constructor because Awake already runs while the component is being
    // added to an active object; set afterwards, the first entries would read "p.Awake" and
    // "p.OnEnable".
    go->AddComponent<Probe>(name);
    return go;
  }
  static std::shared_ptr<Template> Parse(const char* json) {
    std::string err;
    auto t = Template::Parse(Json::parse(json), "test", err);
    // A fatal assertion cannot be used in a function that returns a value, so callers must check
    // the pointer themselves before dereferencing it.
    EXPECT_TRUE(t) << err;
    return t;
  }
};

// ---- Destruction never touches freed memory (these cases crash or trip ASan when it does)

enum class Teardown { SceneLoad, NewEmptyScene, Reset, Destroy, DestroyImmediate };
const char* Name(Teardown t) {
  switch (t) {
    case Teardown::SceneLoad: return "scene load";
    case Teardown::NewEmptyScene: return "new empty scene";
    case Teardown::Reset: return "reset";
    case Teardown::Destroy: return "Destroy";
    case Teardown::DestroyImmediate: return "DestroyImmediate";
  }
  return "?";
}
// Returns once the chosen teardown has run, stepping a frame for the two kinds that are carried
// out by the frame loop. The root matters only to Destroy and DestroyImmediate; the other kinds
// clear the whole scene, and their callers may pass null.
void TearDownBy(Teardown t, GameObject* root) {
  switch (t) {
    case Teardown::SceneLoad:
      // A failed assertion leaves only this helper; the calling test continues and its own counts
      // then fail.
      ASSERT_TRUE(SceneManager::LoadScene("TestScene"));
      Runtime::Get().StepFrames(1);
      break;
    case Teardown::NewEmptyScene: SceneManager::NewEmptyScene(); break;
    case Teardown::Reset: Runtime::Get().Reset(); break;
    case Teardown::Destroy:
      Destroy(root);
      Runtime::Get().StepFrames(1);
      break;
    case Teardown::DestroyImmediate: DestroyImmediate(root); break;
  }
}

// One object's hook destroys another root while the whole scene is going. The victim is then asked
// for twice, once by the scene and once by the hook, and must still get exactly one OnDestroy.
TEST_F(Lifecycle, SceneTeardownWhoseHooksDestroyOtherObjectsOfTheScene) {
  struct Case {
    const char* hook;
    bool victimFirst;  // the victim comes before the killer among the roots
    bool immediate;
    Teardown teardown;
  };
  std::vector<Case> cases;
  // Two hooks, two root orders, two ways of destroying and three teardowns make 24 cases.
  for (const char* hook : {"OnDisable", "OnDestroy"})
    for (bool first : {false, true})
      for (bool immediate : {false, true})
        for (Teardown t : {Teardown::SceneLoad, Teardown::NewEmptyScene, Teardown::Reset})
          cases.push_back({hook, first, immediate, t});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hook) + (c.victimFirst ? ", victim first, " : ", killer first, ") +
                 (c.immediate ? "DestroyImmediate, " : "Destroy, ") + Name(c.teardown));
    Runtime::Get().Reset();
    g_log.clear();
    // Creation order decides which of the two comes first among the roots, so the victim is made
    // either before or after the killer.
    GameObject* victim = c.victimFirst ? WithProbe("victim") : nullptr;
    WithProbe("killer");
    if (!victim) victim = WithProbe("victim");
    Runtime::Get().StepFrames(1);
    // The action holds a raw pointer. With the victim first, its own turn may already be over when
    // this runs, so the object's memory has to outlast the whole teardown.
    g_act[std::string("killer.") + c.hook] = [victim, immediate = c.immediate](Probe&) {
      immediate ? DestroyImmediate(victim) : Destroy(victim);
    };
    TearDownBy(c.teardown, nullptr);
    // The captured victim is gone by now; the action must not survive into the Reset of the next
    // round.
    g_act.clear();
    EXPECT_EQ(Count("victim.OnDestroy"), 1);
    EXPECT_EQ(Count("killer.OnDestroy"), 1);
    EXPECT_EQ(FindGameObject("victim"), nullptr);
    // Extra frames give any destruction left in a queue the chance to run against objects that no
    // longer exist.
    Runtime::Get().StepFrames(2);
  }
}

// Here the hook's target lies inside the tree that is already going, so the hook's request
// overlaps with the teardown in progress. Both the target and the killer must still see a single
// OnDestroy.
TEST_F(Lifecycle, HookDestroysPartOfTheTreeBeingDestroyed) {
  struct Case {
    const char* hook;
    bool onChild;           // the destroyed component sits on a child, else beside the killer
    bool objectNotComponent; // destroys that object rather than the component
    Teardown teardown;
  };
  std::vector<Case> cases;
  // Destroying the object "beside" the killer would mean the killer's own object, so that pairing
  // is left out. Three target choices remain, which with two hooks and three teardowns make 18
  // cases.
  for (const char* hook : {"OnDisable", "OnDestroy"})
    for (bool onChild : {false, true})
      for (bool object : {false, true})
        for (Teardown t : {Teardown::Destroy, Teardown::DestroyImmediate, Teardown::SceneLoad})
          if (onChild || !object) cases.push_back({hook, onChild, object, t});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hook) + (c.onChild ? ", on a child, " : ", beside, ") +
                 (c.objectNotComponent ? "its object, " : "the component, ") + Name(c.teardown));
    Runtime::Get().Reset();
    g_log.clear();
    GameObject* root = WithProbe("killer");
    // Without a child the holder is the root itself, and target and killer are two components of
    // one object.
    GameObject* holder = c.onChild ? GameObject::Create("child", &root->transform()) : root;
    Probe* target = holder->AddComponent<Probe>("target");
    Runtime::Get().StepFrames(1);
    // Both pointers are captured by value because the locals of this round are not what keeps the
    // objects alive; the runtime owns them.
    g_act[std::string("killer.") + c.hook] = [target, holder, object = c.objectNotComponent](Probe&) {
      object ? Destroy(holder) : Destroy(target);
    };
    TearDownBy(c.teardown, root);
    g_act.clear();
    EXPECT_EQ(Count("target.OnDestroy"), 1);
    EXPECT_EQ(Count("killer.OnDestroy"), 1);
    Runtime::Get().StepFrames(2);
    EXPECT_EQ(FindGameObject("killer"), nullptr);
  }
}

TEST_F(Lifecycle, EachObjectIsDestroyedOnceWhateverOrderItIsAskedIn) {
  // Ways of asking twice for one object, or for an object and the tree it is in.
  struct Case {
    const char* name;
    // Each way gets both objects, though some use only the parent. In the last one the child has
    // left the tree by the time the frame ends, yet it was already marked along with its parent
    // and must go too.
    std::function<void(GameObject* parent, GameObject* child)> ask;
  } cases[] = {
      {"child then parent", [](GameObject* p, GameObject* ch) { Destroy(ch), Destroy(p); }},
      {"parent then child", [](GameObject* p, GameObject* ch) { Destroy(p), Destroy(ch); }},
      {"Destroy then DestroyImmediate", [](GameObject* p, GameObject*) { Destroy(p), DestroyImmediate(p); }},
      {"child queued, parent at once", [](GameObject* p, GameObject* ch) { Destroy(ch), DestroyImmediate(p); }},
      {"component then its object", [](GameObject* p, GameObject*) { Destroy(p->GetComponent<Probe>()), Destroy(p); }},
      {"child moved out after its parent's Destroy",
       [](GameObject* p, GameObject* ch) { Destroy(p), ch->transform().SetParent(nullptr); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Get().Reset();
    g_log.clear();
    GameObject* parent = WithProbe("parent");
    GameObject* child = WithProbe("child", &parent->transform());
    Runtime::Get().StepFrames(1);
    c.ask(parent, child);
    // The first frame carries out what is queued; the second would reveal an object queued twice.
    Runtime::Get().StepFrames(2);
    EXPECT_EQ(Count("parent.OnDestroy"), 1);
    EXPECT_EQ(Count("child.OnDestroy"), 1);
    EXPECT_TRUE(SceneManager::GetActiveScene().objects().empty());
  }
}

// Objects destroyed together finish one at a time, in the order they were destroyed: each one's
// OnDisable hooks, then its OnDestroy hooks, its subtree included. Game code that tears down a
// neighbour from OnDisable finds it not yet disabled, and what a hook destroys goes after the rest.
TEST_F(Lifecycle, ObjectsDestroyedTogetherFinishOneAtATimeInTheOrderDestroyed) {
  using Log = std::vector<std::string>;
  // Within one object's turn the whole subtree is disabled before any of it gets OnDestroy: a and
  // a1 are disabled, then a and a1 destroyed, and only then does b begin.
  const Log ab = {"a.OnDisable", "a1.OnDisable", "a.OnDestroy", "a1.OnDestroy", "b.OnDisable", "b.OnDestroy"};
  // The neighbour called "late" is destroyed by a's hook, long before c's turn, yet it comes after
  // c because it joined the queue behind it.
  const Log late = {"c.OnDisable", "c.OnDestroy", "late.OnDisable", "late.OnDestroy"};
  // Takes the first list by value and appends to that copy, so ab can be reused by several cases.
  auto then = [](Log first, const Log& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
  };
  struct Case {
    const char* name;
    std::function<void(GameObject* a, GameObject* b, GameObject* c)> teardown;
    Log expected;
  } cases[] = {
      {"Destroy at the end of the frame",
       [](GameObject* a, GameObject* b, GameObject* c) {
         // Asked for as b, a, c although created as a, b, c, which shows that the order of the
         // requests decides and not the order in the scene.
         Destroy(b), Destroy(a), Destroy(c);
         Frames(1);
       },
       then({"b.OnDisable", "b.OnDestroy", "a.OnDisable", "a1.OnDisable", "a.OnDestroy", "a1.OnDestroy"}, late)},
      {"a component destroyed on its own takes its turn",
       [](GameObject* a, GameObject* b, GameObject* c) {
         // Only b's component is destroyed here, not b itself, yet its hooks fall between those of
         // a and c just as a whole object's would.
         Destroy(a), Destroy(b->GetComponent<Probe>()), Destroy(c);
         Frames(1);
       },
       then(ab, late)},
      {"a scene load", [](GameObject*, GameObject*, GameObject*) { TearDownBy(Teardown::SceneLoad, nullptr); },
       then(ab, late)},
      {"a new empty scene", [](GameObject*, GameObject*, GameObject*) { SceneManager::NewEmptyScene(); },
       then(ab, late)},
      {"a reset", [](GameObject*, GameObject*, GameObject*) { Runtime::Get().Reset(); }, then(ab, late)},
  };
  // Each case runs twice with the same expected list: from inside a hook, DestroyImmediate has to
  // wait for its turn just as Destroy does.
  for (bool immediate : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (immediate ? ", the neighbour at once" : ", the neighbour queued"));
      Runtime::Get().Reset();
      g_log.clear();
      // The scene-wide teardowns go through the roots in creation order, so these lines fix the
      // order a, b, c that the expected lists rely on.
      GameObject* a = WithProbe("a");
      WithProbe("a1", &a->transform());
      GameObject* b = WithProbe("b");
      GameObject* cc = WithProbe("c");
      GameObject* neighbour = WithProbe("late");
      Frames(1);
      // c, destroyed after a, is still enabled while a goes; the neighbour a's hook destroys goes last.
      g_act["a.OnDisable"] = [cc, neighbour, immediate](Probe&) {
        EXPECT_TRUE(cc->GetComponent<Probe>()->isActiveAndEnabled()) << "c has not begun";
        immediate ? DestroyImmediate(neighbour) : Destroy(neighbour);
      };
      // Drops the Awake, OnEnable and Start entries of the set-up frame.
      g_log.clear();
      c.teardown(a, b, cc);
      g_act.clear();
      Log hooks;
      // A teardown that steps a frame may log update hooks as well, so only the two teardown hooks
      // are kept for the comparison.
      for (const std::string& e : g_log)
        if (e.find(".OnDisable") != std::string::npos || e.find(".OnDestroy") != std::string::npos) hooks.push_back(e);
      EXPECT_EQ(hooks, c.expected);
      Frames(1);
    }
}

// The stray object is never itself asked to go; it is moved under the dying one during that
// object's OnDisable, after the destruction has begun. It must be taken along, not left with a
// parent that no longer exists.
TEST_F(Lifecycle, LiveObjectPutUnderADyingOneGoesWithIt) {
  GameObject* dying = WithProbe("dying");
  GameObject* stray = WithProbe("stray");
  Frames(1);
  g_act["dying.OnDisable"] = [stray](Probe& p) { stray->transform().SetParent(&p.transform()); };
  Destroy(dying);
  Frames(1);
  EXPECT_EQ(Count("stray.OnDestroy"), 1);
  EXPECT_TRUE(SceneManager::GetActiveScene().objects().empty());
  Frames(1);
}

// Both objects wait for Start in the same frame when the first one's Start removes the second. The
// pass over waiting objects has to cope with the loss of an entry it has not reached.
TEST_F(Lifecycle, StartMayDestroyAnObjectStillWaitingForItsStart) {
  GameObject* first = WithProbe("first");
  GameObject* second = WithProbe("second");
  g_act["first.Start"] = [second](Probe&) { DestroyImmediate(second); };
  Frames(2);
  // OnDisable appears although Start does not: the object was enabled, and that alone earns it the
  // matching call.
  EXPECT_EQ(Of("second"), (std::vector<std::string>{"Awake", "OnEnable", "OnDisable", "OnDestroy"}));
  EXPECT_EQ(FindGameObject("second"), nullptr);
  // Shows that the first object went on being updated into the next frame.
  EXPECT_EQ(Count("first.Update@2"), 1);
  (void)first;
}

// ---- Sequences stopped from inside themselves

class Waiter : public Component {
  ENGINE_COMPONENT(Waiter)
 public:
  // The action runs in the middle of a resumed step. Even when it stops this very sequence, the
  // step runs on to its next wait, so "after-act" is logged; what must not happen is a further
  // resume.
  Routine StepActs(std::function<void(Waiter&)> act) {
    co_await NextFrame{};
    act(*this);
    g_log.push_back("after-act");
    co_await NextFrame{};
    g_log.push_back("never");
  }
  Routine ConditionActs(std::function<void(Waiter&)> act) {
    // The condition reads its own state after acting, as conditions do.
    WaitUntil wait{[this, act, goal = std::string("never")] {
      act(*this);
      // Reads a captured string after the action. If stopping the sequence freed the condition
      // while it was being called, this would read freed memory. The string is not empty, so the
      // wait does not end by itself.
      return goal.empty();
    }};
    co_await wait;
    g_log.push_back("never");
  }
};
ENGINE_DEFINE_COMPONENT(Waiter, engine::Component)

TEST_F(Lifecycle, SequenceStoppedFromInsideItsOwnStepOrCondition) {
  struct Case {
    const char* name;
    std::function<void(Waiter&)> act;
  } acts[] = {
      {"deactivates its object", [](Waiter& w) { w.gameObject().SetActive(false); }},
      {"deactivates its parent", [](Waiter& w) { w.transform().parent()->gameObject().SetActive(false); }},
      {"stops every sequence", [](Waiter& w) { w.StopAllCoroutines(); }},
      {"destroys its object", [](Waiter& w) { Destroy(&w.gameObject()); }},
  };
  for (bool inCondition : {false, true})
    for (auto& a : acts) {
      SCOPED_TRACE(std::string(inCondition ? "condition " : "step ") + a.name);
      Runtime::Get().Reset();
      g_log.clear();
      GameObject* parent = GameObject::Create("parent");
      // The component sits on a child so that the case which deactivates a parent has one to act
      // on.
      auto* w = GameObject::Create("w", &parent->transform())->AddComponent<Waiter>();
      w->StartCoroutine(inCondition ? w->ConditionActs(a.act) : w->StepActs(a.act));
      // The action runs in frame 1 and a sequence still alive would log "never" in frame 2, so
      // three frames are enough to show it.
      Frames(3);
      EXPECT_EQ(g_log, inCondition ? std::vector<std::string>{} : std::vector<std::string>{"after-act"});
      // The stopped sequence must also have left the runtime's list, not merely have fallen
      // silent.
      EXPECT_EQ(Runtime::Get().coroutines().Count(), 0u);
    }
}

// ---- Order of Awake, OnEnable and Start

TEST_F(Lifecycle, StartComesBeforeTheFirstFixedUpdate) {
  // Ways an object joins the frame during frame 1's Update.
  enum class Join { Created, Activated, Enabled };
  struct Case {
    Join join;
    // An enabled component shows no Awake here because it woke when it was added, before the log
    // was cleared. In all three cases Start comes in frame 2, ahead of that frame's fixed step.
    std::vector<std::string> expected;
  } cases[] = {
      {Join::Created, {"Awake", "OnEnable", "Start", "FixedUpdate@2", "Update@2"}},
      {Join::Activated, {"Awake", "OnEnable", "Start", "FixedUpdate@2", "Update@2"}},
      {Join::Enabled, {"OnEnable", "Start", "FixedUpdate@2", "Update@2"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.join));
    Runtime::Get().Reset();
    GameObject* waiting = nullptr;
    // Deactivated before the probe is added, so that Awake is held back until the spawner
    // activates the object.
    if (c.join == Join::Activated) {
      waiting = GameObject::Create("x");
      waiting->SetActive(false);
      waiting->AddComponent<Probe>("x");
    } else if (c.join == Join::Enabled) {
      // Added while active, so it has already woken; disabling it before any frame runs keeps
      // Start outstanding.
      waiting = WithProbe("x");
      waiting->GetComponent<Probe>()->SetEnabled(false);
    }
    WithProbe("spawner");
    g_act["spawner.Update"] = [&c, waiting](Probe&) {
      // Removes its own entry so that the join happens in frame 1 only. This works while the
      // action is running because Fire calls a copy.
      g_act.erase("spawner.Update");
      if (c.join == Join::Created) WithProbe("x");
      if (c.join == Join::Activated) waiting->SetActive(true);
      if (c.join == Join::Enabled) waiting->GetComponent<Probe>()->SetEnabled(true);
    };
    g_log.clear();
    Frames(2);
    EXPECT_EQ(Of("x"), c.expected);
  }
}

// Follows one tree through instantiation, first activation and re-activation. An object's
// components wake in order, each with its OnEnable directly after its Awake, and its children
// follow once all its own components are done.
TEST_F(Lifecycle, AwakeAtFirstActivationEachFollowedByItsOnEnableParentsFirst) {
  auto t = Parse(R"({
    "name": "Root",
    "components": [{"type": "Probe", "fields": {"id": "root1"}}, {"type": "Probe", "fields": {"id": "root2"}}],
    "children": [
      {"name": "Shown", "components": [{"type": "Probe", "fields": {"id": "shown"}}]},
      {"name": "Panel", "active": false,
       "components": [{"type": "Probe", "fields": {"id": "panel1"}},
                      {"type": "Probe", "enabled": false, "fields": {"id": "panel2"}}],
       "children": [{"name": "Button", "components": [{"type": "Probe", "fields": {"id": "button"}}]}]}]
  })");
  ASSERT_TRUE(t);
  GameObject* root = Instantiate(*t);
  EXPECT_EQ(g_log, (std::vector<std::string>{"root1.Awake", "root1.OnEnable", "root2.Awake", "root2.OnEnable",
                                             "shown.Awake", "shown.OnEnable"}))
      << "an inactive node is not woken at instantiation";

  g_log.clear();
  // The lookup by name also finds a child that is inactive.
  GameObject* panel = &root->transform().Find("Panel")->gameObject();
  panel->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"panel1.Awake", "panel1.OnEnable", "panel2.Awake", "button.Awake",
                                             "button.OnEnable"}))
      << "a disabled component wakes without OnEnable";

  g_log.clear();
  panel->SetActive(false);
  panel->SetActive(true);
  // The second probe of the panel is missing from both passes, since a component that is disabled
  // on its own has nothing to switch off or on.
  EXPECT_EQ(g_log, (std::vector<std::string>{"panel1.OnDisable", "button.OnDisable", "panel1.OnEnable",
                                             "button.OnEnable"}))
      << "Awake runs once";

  // A component added to an inactive object, or to one below an inactive parent, waits too.
  g_log.clear();
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Probe>("late");
  GameObject* below = GameObject::Create("below", &hidden->transform());
  // This object is active in itself, but its inactive parent holds its Awake back until the parent
  // is shown.
  below->AddComponent<Probe>("below");
  EXPECT_TRUE(g_log.empty());
  hidden->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"late.Awake", "late.OnEnable", "below.Awake", "below.OnEnable"}));
}

TEST_F(Lifecycle, NeverActivatedObjectIsDestroyedWithoutHooks) {
  auto t = Parse(R"({"name": "Screen", "active": false, "components": [{"type": "Probe", "fields": {"id": "s"}}]})");
  ASSERT_TRUE(t);
  // The object was inactive from the start and had no Awake, so neither OnDisable nor OnDestroy is
  // due; it must still leave the scene.
  Destroy(Instantiate(*t));
  Frames(1);
  EXPECT_TRUE(g_log.empty());
  EXPECT_TRUE(SceneManager::GetActiveScene().objects().empty());
}

// ---- Destroyed trees read as destroyed at once

TEST_F(Lifecycle, DestroyedSubtreeReadsAsItsRootDoes) {
  GameObject* root = WithProbe("root");
  GameObject* child = GameObject::Create("child", &root->transform());
  child->AddComponent<ChildMark>();
  GameObject* grandchild = GameObject::Create("grandchild", &child->transform());
  // These handles turn false once their object is really gone, which separates "marked as
  // destroyed" from "removed".
  Ref<GameObject> rootRef(root), childRef(child), grandRef(grandchild);
  Frames(1);
  // Marks the whole subtree at once, while the objects stay in memory until the frame ends; that
  // is why the loop below may still read their names.
  Destroy(root);
  for (GameObject* g : {root, child, grandchild}) {
    SCOPED_TRACE(g->name);
    EXPECT_TRUE(g->IsDestroyed());
    EXPECT_EQ(FindGameObject(g->name), nullptr);
  }
  // Only the child carries this component, so finding it by type would mean that the mark had not
  // reached below the root.
  EXPECT_EQ(FindObjectOfType<ChildMark>(), nullptr);
  EXPECT_TRUE(rootRef && childRef && grandRef) << "present until the end of the frame, all alike";
  Frames(1);
  EXPECT_FALSE(rootRef || childRef || grandRef);
}

TEST_F(Lifecycle, RootDestroyingItselfInAwakeTakesItsChildren) {
  auto t = Parse(R"({
    "name": "Root", "components": [{"type": "Probe", "fields": {"id": "root"}}],
    "children": [{"name": "Kid", "components": [{"type": "Probe", "fields": {"id": "kid"}}],
                  "children": [{"name": "Grandkid", "components": [{"type": "Probe", "fields": {"id": "grandkid"}}]}]}]
  })");
  ASSERT_TRUE(t);
  // The request comes during instantiation, from the first hook of the first node, before the
  // children have had their turn to wake.
  g_act["root.Awake"] = [](Probe& p) { Destroy(&p.gameObject()); };
  GameObject* root = Instantiate(*t);
  EXPECT_TRUE(root->transform().Find("Kid")->gameObject().IsDestroyed());
  Frames(2);
  // The root woke and so gets OnDestroy, but it was not enabled and gets no OnEnable or OnDisable.
  // The two descendants did not wake and log nothing.
  EXPECT_EQ(g_log, (std::vector<std::string>{"root.Awake", "root.OnDestroy"}));
  EXPECT_TRUE(SceneManager::GetActiveScene().objects().empty());
}

// ---- Sequence waits

class Nest : public Component {
  ENGINE_COMPONENT(Nest)
 public:
  // Each level awaits the one below; the innermost waits a frame, or not at all.
  Routine Chain(int depth, bool innermostWaits) {
    if (depth == 0) {
      // Without the wait the innermost sequence ends inside the call that starts it, so its
      // awaiting parent must cope with a child that is already finished.
      if (innermostWaits) co_await NextFrame{};
    } else {
      // Starts the next level as a sequence of its own and waits for its end, so the entries are
      // written from the innermost level outwards.
      co_await StartCoroutine(Chain(depth - 1, innermostWaits));
    }
    g_log.push_back("end" + std::to_string(depth) + "@" + std::to_string(Time::frameCount()));
  }
  Routine Scaled(float s) {
    co_await WaitForSeconds{s};
    g_log.push_back("after@" + std::to_string(Time::frameCount()));
  }
  Routine Real(float s) {
    co_await WaitForSecondsRealtime{s};
    g_log.push_back("after@" + std::to_string(Time::frameCount()));
  }
};
ENGINE_DEFINE_COMPONENT(Nest, engine::Component)

TEST_F(Lifecycle, NestedSequenceResumesInTheFrameItsChildEnds) {
  for (bool innermostWaits : {true, false})
    for (int depth : {1, 2, 4}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + (innermostWaits ? "" : ", innermost does not wait"));
      Runtime::Get().Reset();
      g_log.clear();
      auto* n = GameObject::Create("n")->AddComponent<Nest>();
      n->StartCoroutine(n->Chain(depth, innermostWaits));
      // If each level lost a frame, depth 4 would end in frame 5. Six frames are run, so such a
      // delay would show up as a wrong frame number and not as a missing entry.
      Frames(depth + 2);
      std::vector<std::string> expected;
      // All levels carry the same frame: for depth 2 with a wait the list is end0@1, end1@1,
      // end2@1, and without one they all end in frame 0.
      for (int d = 0; d <= depth; d++) expected.push_back("end" + std::to_string(d) + (innermostWaits ? "@1" : "@0"));
      EXPECT_EQ(g_log, expected);
    }
}

TEST_F(Lifecycle, WaitsOfZeroOrLessDoNotWait) {
  struct Case {
    const char* name;
    bool realtime;
    float seconds;
    float timeScale;
  } cases[] = {
      {"scaled 0", false, 0, 1},          {"scaled -1", false, -1, 1},      {"scaled 0, time stopped", false, 0, 0},
      {"real 0", true, 0, 1},             {"real -0.5", true, -0.5f, 1},    {"real 0, time stopped", true, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Get().Reset();
    g_log.clear();
    // A scale of 0 stops scaled time altogether, so a wait that relied on time moving forward,
    // even for zero seconds, would not come to an end.
    Time::SetTimeScale(c.timeScale);
    auto* n = GameObject::Create("n")->AddComponent<Nest>();
    n->StartCoroutine(c.realtime ? n->Real(c.seconds) : n->Scaled(c.seconds));
    // No frame has been stepped, so the entry must have been written inside StartCoroutine itself,
    // in frame 0.
    EXPECT_EQ(g_log, (std::vector<std::string>{"after@0"}));
  }
}

// ---- Time inside fixed steps

class FixedClock : public Component {
  ENGINE_COMPONENT(FixedClock)
 public:
  struct Reading {
    float deltaTime, time, fixedTime;
  };
  // Three separate lists, because the same clock functions are expected to answer differently
  // inside a fixed step and in Update.
  std::vector<Reading> inFixedUpdate, afterFixedStep, inUpdate;
  int steps = 0;
  void FixedUpdate() override {
    steps++;
    inFixedUpdate.push_back(Read());
  }
  void Update() override { inUpdate.push_back(Read()); }
  Routine EachFixedStep() {
    // Has no exit; it takes one reading per fixed step for as long as the runtime resumes it.
    for (;;) {
      co_await WaitForFixedUpdate{};
      afterFixedStep.push_back(Read());
    }
  }
  static Reading Read() { return {Time::deltaTime(), Time::time(), Time::fixedTime()}; }
};
ENGINE_DEFINE_COMPONENT(FixedClock, engine::Component)

TEST_F(Lifecycle, TimeInsideFixedStepsIsFixedStepTime) {
  auto* clock = GameObject::Create("clock")->AddComponent<FixedClock>();
  clock->StartCoroutine(clock->EachFixedStep());
  // Four frames of 0.05 s make 0.2 s, which is 12 steps of 1/60 s.
  Runtime::Get().StepFrames(4, 0.05);  // three fixed steps a frame
  for (auto* readings : {&clock->inFixedUpdate, &clock->afterFixedStep}) {
    SCOPED_TRACE(readings == &clock->inFixedUpdate ? "FixedUpdate" : "after the fixed step");
    ASSERT_EQ(readings->size(), 12u);
    for (size_t k = 0; k < readings->size(); k++) {
      SCOPED_TRACE(k);
      EXPECT_FLOAT_EQ((*readings)[k].deltaTime, Time::fixedDeltaTime());
      // The clock has already moved on when a step runs: the first reading is 1/60 and the last
      // 12/60, not 0 and 11/60.
      EXPECT_FLOAT_EQ((*readings)[k].time, static_cast<float>(k + 1) / 60.0f);
      EXPECT_FLOAT_EQ((*readings)[k].fixedTime, static_cast<float>(k + 1) / 60.0f);
    }
  }
  ASSERT_EQ(clock->inUpdate.size(), 4u);
  // Update sees the frame's own time again: a delta of 0.05 s, and 0.2 s in total after the fourth
  // frame.
  EXPECT_FLOAT_EQ(clock->inUpdate.back().deltaTime, 0.05f);
  EXPECT_FLOAT_EQ(clock->inUpdate.back().time, 0.2f);
}

TEST_F(Lifecycle, NoFixedStepIsLostToRounding) {
  struct Case {
    double frameSeconds;
    int frames;
    float timeScale;
    // Frames times seconds times scale times 60, as in 20 * 0.05 * 0.5 * 60 = 30. Values such as
    // 0.1 have no exact binary form, so a sum that lands just under a step boundary must still
    // count: ten such frames give 60 steps, not 59.
    int steps;
  } cases[] = {
      {0.1, 1, 1, 6},          {0.1, 10, 1, 60},         {0.1, 10, 2, 120},      {1.0 / 60, 60, 1, 60},
      {1.0 / 60, 60, 2, 120},  {1.0 / 30, 30, 1, 60},    {1.0 / 144, 144, 1, 60}, {0.05, 20, 0.5f, 30},
      {1.0, 1, 1, 20},  // a long frame counts as the longest frame allowed, 1/3 s
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames of " + std::to_string(c.frameSeconds) + " s at time scale " +
                 std::to_string(c.timeScale));
    // Each case starts from an empty runtime, so neither the previous clock object nor its time
    // takes part in the count.
    Runtime::Get().Reset();
    Time::SetTimeScale(c.timeScale);
    auto* clock = GameObject::Create("clock")->AddComponent<FixedClock>();
    Runtime::Get().StepFrames(c.frames, c.frameSeconds);
    EXPECT_EQ(clock->steps, c.steps);
  }
}

}  // namespace
