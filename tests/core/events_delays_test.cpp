/*
 * Checks how posted events reach their listeners and when delayed callbacks run. The event tests
 * register callbacks that append a name to `calls`, post an id and compare the whole list, which
 * pins both the order and the number of calls. The delay tests hang callbacks on one Host and step
 * the runtime with Frames(n), counting how often they ran. Both fixtures build on CoreTest, so a
 * test starts with an empty runtime; the Replace test at the end needs none.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/event_dispatcher.h"
#include "core/extensions.h"
#include "core_fixture.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"

using namespace engine;

namespace {

// An empty component that serves as the owner of listeners and delays, so that a test can destroy
// or deactivate that owner.
class Host : public Component {
  ENGINE_COMPONENT(Host)
};
ENGINE_DEFINE_COMPONENT(Host, engine::Component)

class EventsTest : public coretest::CoreTest {
 protected:
  std::vector<std::string> calls;
  EventCallback Note(const std::string& name) {
    return [this, name](Component*, const std::any&) { calls.push_back(name); };
  }
  EventCallback Fail(const std::string& name) {
    return [this, name](Component*, const std::any&) {
      // Noted before the throw, so that the list shows the listener was reached although it
      // failed.
      calls.push_back(name);
      throw std::runtime_error("boom");
    };
  }
};

TEST_F(EventsTest, FailingListenerIsLoggedAndDroppedOthersStillCalled) {
  auto* d = EventDispatcher::Instance();
  d->RegisterListener(EventID::BuySkin, Note("a"));
  d->RegisterListener(EventID::BuySkin, Fail("b"));
  d->RegisterListener(EventID::BuySkin, Note("c"));
  LogCapture log;
  d->PostEvent(EventID::BuySkin, nullptr);
  // "c" comes after the throwing "b": one failing listener does not cut the post short.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 1);
  calls.clear();
  d->PostEvent(EventID::BuySkin, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));

  // A sole failing listener takes its id with it.
  d->RegisterListener(EventID::LoadSkin, Fail("only"));
  // The count is of ids with listeners, not of callbacks: BuySkin still holds "a" and "c",
  // LoadSkin holds "only", which makes 2. When "only" fails its list is empty and the id goes,
  // leaving 1.
  EXPECT_EQ(d->ListenerCount(), 2);
  d->PostEvent(EventID::LoadSkin, nullptr);
  EXPECT_EQ(d->ListenerCount(), 1);
}

TEST_F(EventsTest, ListenersAddedDuringPostWaitAndDuplicatesAreCalledTwice) {
  auto* d = EventDispatcher::Instance();
  // One callback object registered twice makes two registrations; nothing filters out the copy.
  EventCallback twice = Note("twice");
  d->RegisterListener(EventID::SelectSkin, twice);
  d->RegisterListener(EventID::SelectSkin, twice);
  d->RegisterListener(EventID::SelectSkin, [this, d](Component*, const std::any&) {
    calls.push_back("adder");
    d->RegisterListener(EventID::SelectSkin, Note("late"));
  });
  d->PostEvent(EventID::SelectSkin, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"twice", "twice", "adder"}));
  calls.clear();
  d->PostEvent(EventID::SelectSkin, nullptr);
  // This second post registers another "late" while it runs, yet "late" shows up once: only the
  // one added during the first post is called.
  EXPECT_EQ(calls, (std::vector<std::string>{"twice", "twice", "adder", "late"}));
}

TEST_F(EventsTest, PayloadAndSenderReachListener) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  Component* gotSender = nullptr;
  int gotTab = -1;
  // This counter hides the fixture's `calls` list for the rest of the test.
  int calls = 0;
  EventDispatcherExtension::RegisterListener(host, EventID::LoadSkin, [&](Component* s, const std::any& p) {
    ++calls;
    gotSender = s;
    // any_cast throws when the held type is not exactly int, so the sender must post an int, as
    // std::any(3) does below.
    gotTab = std::any_cast<int>(p);
  });
  EventDispatcherExtension::PostEvent(host, EventID::LoadSkin, std::any(3));
  EXPECT_EQ(gotSender, host);
  EXPECT_EQ(gotTab, 3);
  EXPECT_EQ(calls, 1);

  // An id without listeners: no listener of another id is called, and the id gets no empty list.
  EventDispatcherExtension::PostEvent(host, EventID::ChangeGold);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(EventDispatcher::Instance()->ListenerCount(), 1);
  // A post with no payload hands over an empty one.
  bool empty = false;
  EventDispatcherExtension::RegisterListener(host, EventID::ChangeGem,
                                             [&](Component*, const std::any& p) { empty = !p.has_value(); });
  EventDispatcherExtension::PostEvent(host, EventID::ChangeGem);
  EXPECT_TRUE(empty);
}

TEST_F(EventsTest, ListenerOfDestroyedComponentIsNeverCalled) {
  auto* owner = GameObject::Create("tile")->AddComponent<Host>();
  auto* poster = GameObject::Create("shop")->AddComponent<Host>();
  // The callback would touch its owner: it must not run once the owner is gone.
  EventDispatcherExtension::RegisterListener(owner, EventID::BuySkin, [this, owner](Component*, const std::any&) {
    calls.push_back(owner->name());
  });
  // With a null owner the listener belongs to nobody, so no object's destruction takes it away.
  EventDispatcherExtension::RegisterListener(nullptr, EventID::BuySkin, Note("free"));
  Destroy(&owner->gameObject());
  // The frame lets the destruction finish before the post; without it the test would not be about
  // an owner that is gone.
  Frames(1);
  EventDispatcherExtension::PostEvent(poster, EventID::BuySkin);
  EXPECT_EQ(calls, (std::vector<std::string>{"free"}));
  // BuySkin keeps its place in the count because "free" is still registered under it.
  EXPECT_EQ(EventDispatcher::Instance()->ListenerCount(), 1);

  // RemoveRedundancies drops owned listeners of destroyed owners and keeps free ones.
  auto* other = GameObject::Create("other")->AddComponent<Host>();
  EventDispatcherExtension::RegisterListener(other, EventID::SelectSkin, Note("other"));
  Destroy(&other->gameObject());
  Frames(1);
  EventDispatcher::Instance()->RemoveRedundancies();
  // SelectSkin had only the destroyed owner's listener, so its id is gone; the 1 that remains is
  // BuySkin with "free".
  EXPECT_EQ(EventDispatcher::Instance()->ListenerCount(), 1);
}

TEST_F(EventsTest, RemoveListenerAndNewSceneStartsEmpty) {
  auto* d = EventDispatcher::Instance();
  // The returned id is the handle for removal. A std::function cannot be compared with another, so
  // the callback itself could not serve to find the registration.
  ListenerId id = d->RegisterListener(EventID::Revive, Note("x"));
  d->RegisterListener(EventID::Revive, Note("y"));
  d->RemoveListener(EventID::Revive, id);
  d->PostEvent(EventID::Revive, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"y"}));

  SceneManager::NewEmptyScene("Next");
  Frames(1);
  calls.clear();
  // The dispatcher is asked for again, as `d` was obtained before the scene changed.
  EventDispatcher::Instance()->PostEvent(EventID::Revive, nullptr);
  EXPECT_TRUE(calls.empty());
}

class DelaysTest : public coretest::CoreTest {
 protected:
  Host* host = nullptr;
  int called = 0;
  void SetUp() override {
    CoreTest::SetUp();
    host = GameObject::Create("host")->AddComponent<Host>();
  }
  std::function<void()> Count() {
    return [this] { ++called; };
  }
};

TEST_F(DelaysTest, ZeroSecondsScaledRunsNextFrameRealRunsAtOnce) {
  // Even a scaled delay of zero waits for the next frame, so the caller's own code finishes first.
  // The real-time and frame-count forms below call back before they return when given 0.
  Extensions::StartDelayMethod(host, 0, Count());
  EXPECT_EQ(called, 0);
  Frames(1);
  EXPECT_EQ(called, 1);
  Extensions::StartDelayMethodRealTime(host, 0, Count());
  EXPECT_EQ(called, 2);
  Extensions::StartDelayMethodFrameCount(host, 0, Count());
  EXPECT_EQ(called, 3);
}

TEST_F(DelaysTest, TimeScaleZeroHoldsScaledButNotRealTime) {
  Time::SetTimeScale(0);
  int scaled = 0, real = 0;
  Extensions::StartDelayMethod(host, 1.5f, [&] { ++scaled; });
  Extensions::StartDelayMethodRealTime(host, 1.5f, [&] { ++real; });
  Frames(85);  // a little over 1.4 s
  EXPECT_EQ(real, 0);
  Frames(10);
  EXPECT_EQ(real, 1);
  Frames(200);
  EXPECT_EQ(scaled, 0) << "scaled time stands still";
  Time::SetTimeScale(1);
  // At about 60 frames a second, 95 frames are some 1.58 s, just over the 1.5 s delay. The 295
  // frames spent at scale zero added nothing to it, otherwise the callback would have come
  // earlier.
  Frames(95);
  EXPECT_EQ(scaled, 1);
}

TEST_F(DelaysTest, DeactivatedOwnerNeverCallsBack) {
  Extensions::StartDelayMethodRealTime(host, 0.1f, Count());
  Extensions::StartDelayMethod(host, 0.1f, Count());
  Frames(1);
  // Deactivation cancels both delays for good. The 30 frames on either side are about half a
  // second each, far more than 0.1 s, so a delay that was merely paused would show after the
  // reactivation.
  host->gameObject().SetActive(false);
  Frames(30);
  host->gameObject().SetActive(true);
  Frames(30);
  EXPECT_EQ(called, 0);
}

TEST_F(DelaysTest, ConditionCheckedWhenTimeIsOverThenEachFrame) {
  int checks = 0;
  bool open = true;
  Extensions::StartDelayMethodRealTimeExtraCondition(host, 0, [&] { ++checks; return open; }, Count());
  // With no time to wait, the condition is asked within the starting call itself, and a single
  // true answer is enough.
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(called, 1) << "an already true condition calls back as soon as the time is over";

  open = false;
  checks = 0;
  Extensions::StartDelayMethodRealTimeExtraCondition(host, 0.05f, [&] { ++checks; return open; }, Count());
  // Two frames are about 0.033 s, short of 0.05 s, so the condition is not asked yet. Three more
  // bring it to about 0.083 s: now it is asked, but it is false and holds the callback back.
  Frames(2);
  EXPECT_EQ(checks, 0);
  Frames(3);
  EXPECT_GE(checks, 1);
  EXPECT_EQ(called, 1);
  open = true;
  Frames(1);
  EXPECT_EQ(called, 2);
}

TEST_F(DelaysTest, FrameCountWaitsThatManyFrameEnds) {
  Extensions::StartDelayMethodFrameCount(host, 3, Count());
  // Two of the three frames: still waiting. The third one calls back.
  Frames(2);
  EXPECT_EQ(called, 0);
  Frames(1);
  EXPECT_EQ(called, 1);
}

TEST(ReplaceHelpers, ListAndLazySequence) {
  std::vector<int> v{1, 2, 1};
  // Replace changes the first match and returns its index, or -1 when there is none; the second 1
  // stays as it is.
  EXPECT_EQ(Extensions::Replace(v, 1, 5), 0);
  EXPECT_EQ(v, (std::vector<int>{5, 2, 1}));
  EXPECT_EQ(Extensions::Replace(v, 9, 5), -1);
  std::vector<int> w{1, 2, 1};
  Extensions::ReplaceAll(w, 1, 5);
  EXPECT_EQ(w, (std::vector<int>{5, 2, 5}));
  // Replacing a value by itself must come to an end, though the list still holds matches
  // afterwards.
  Extensions::ReplaceAll(w, 5, 5);
  EXPECT_EQ(w, (std::vector<int>{5, 2, 5}));

  std::vector<int> src{1, 2, 1};
  auto lazy = Extensions::Replace(std::views::all(src), 1, 7);
  // By now `src` is {1, 1, 1}. A copy taken when Replace was called would have given {7, 2, 7}.
  src[1] = 1;  // the view reads the source when iterated
  EXPECT_EQ(std::vector<int>(lazy.begin(), lazy.end()), (std::vector<int>{7, 7, 7}));
}

}  // namespace
