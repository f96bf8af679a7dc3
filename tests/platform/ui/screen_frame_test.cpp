/*
 * Tests how a UIFrame loads screen templates, shows panels, stacks windows and reports templates
 * it cannot use. The test panel and window count their OnOpen calls and record what was already in
 * place when the hook ran. Screens are loaded once and reused, so later shows are checked against
 * the same pointers and running counts. Animated changes need time, so the tests look at a screen
 * right after a call and again once its fade is over. A last test covers a template tween that
 * starts on enable.
 */
#include <gtest/gtest.h>

#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"
#include "platform/ui/screen_frame.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// Counts TestPanel enables across all instances, so a load that briefly activated its screen would
// be noticed. SetUp resets it because a global outlives each test's fixture.
int g_enables = 0;

class TestPanel : public UIPanel {
  ENGINE_COMPONENT(TestPanel)
 public:
  int opens = 0;
  bool visibleInOpen = false;
  void OnEnable() override { g_enables++; }
  void OnOpen() override {
    opens++;
    visibleInOpen = gameObject().activeInHierarchy();  // the frame's own steps ran first
  }
};
ENGINE_DEFINE_COMPONENT(TestPanel, engine::UIPanel)

class TestWindow : public UIWindow {
  ENGINE_COMPONENT(TestWindow)
 public:
  int opens = 0;
  // Starts at a value the test does not expect, so a template without a "Close" child fails the
  // comparison.
  Vector3 closeAtOpen{-1};
  void OnOpen() override {
    opens++;
    if (Transform* c = transform().Find("Close")) closeAtOpen = c->localPosition();
  }
};
ENGINE_DEFINE_COMPONENT(TestWindow, engine::UIWindow, opens)

class ScreenFrame : public uitest::UiTest {
 protected:
  UIFrame* frame = nullptr;
  void SetUp() override {
    UiTest::SetUp();
    // The test types are registered before a template is loaded, because the templates hold them:
    // PanelA comes back as a TestPanel.
    RegisterTypes<TestPanel, TestWindow>();
    g_enables = 0;
    frame = GameObject::Create("Frame")->AddComponent<UIFrame>();
  }
  // Counts live objects with exactly this name; destroyed ones that are still listed are left out.
  static int Named(const std::string& n) {
    int c = 0;
    for (GameObject* g : AllGameObjects())
      if (g->name == n && !g->IsDestroyed()) c++;
    return c;
  }
  // Truncates to whole frames and adds one, so the wait runs just past the given time: 0.5 s is 31
  // frames.
  static void Seconds(float s) { Frames(static_cast<int>(s * 60) + 1); }
};

TEST_F(ScreenFrame, AScreenIsLoadedOnceAndItsHookRunsAtEveryShow) {
  UIScreen* loaded = frame->Load("Screens/Tests/PanelA");
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(loaded->gameObject().activeSelf()) << "new screens start inactive";
  EXPECT_EQ(g_enables, 0);
  UIPanel* a = frame->ShowPanel("Screens/Tests/PanelA");
  EXPECT_EQ(a, loaded);
  Seconds(0.5f);
  // The false skips the fade, so the second show starts from a hidden screen and does not
  // interrupt an animation.
  frame->HidePanel("Screens/Tests/PanelA", false);
  UIPanel* again = frame->ShowPanel("Screens/Tests/PanelA");
  EXPECT_EQ(again, a);
  EXPECT_EQ(Named("PanelA(Clone)"), 1);
  auto* tp = dynamic_cast<TestPanel*>(a);
  EXPECT_EQ(tp->opens, 2);
  EXPECT_TRUE(tp->visibleInOpen);
  EXPECT_EQ(a->screenId(), "Screens/Tests/PanelA");

  UIPanel* bare = frame->ShowPanel("Screens/Tests/Bare");
  Frames(1);
  EXPECT_EQ(bare->GetComponent<RectTransform>()->size(), Canvas::CanvasSize())
      << "a template without a rect covers the frame";
}

TEST_F(ScreenFrame, ShowPanelHidesTheOtherPanelsAnimated) {
  UIPanel* a = frame->ShowPanel("Screens/Tests/PanelA");
  Seconds(0.5f);
  UIPanel* b = frame->ShowPanel("Screens/Tests/PanelB");
  // Visibility ends as soon as the hide begins, while the object stays active until the fade
  // finishes. Code that waits for a screen to be gone has to look at the active state.
  EXPECT_FALSE(a->isVisible());
  EXPECT_TRUE(a->gameObject().activeSelf()) << "still fading out";

  Seconds(0.5f);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_TRUE(b->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(b->GetComponent<CanvasGroup>()->alpha, 1);

  frame->HideAllPanels(true);
  Frames(1);
  EXPECT_TRUE(b->gameObject().activeSelf());
  EXPECT_EQ(UiSystem::Get().Raycast({270, 480}), nullptr) << "a screen on its way out takes no presses";
  frame->ShowPanel("Screens/Tests/PanelB");  // shown again while it fades: the fade is cancelled
  // Long enough for the old fade to have ended; had it kept running, it would have switched the
  // panel off by now.
  Seconds(0.5f);
  EXPECT_TRUE(b->gameObject().activeSelf());
}

TEST_F(ScreenFrame, WindowsCloseThemselvesAndCoveredWindowsComeBack) {
  UIWindow* w = frame->OpenWindow("Screens/Tests/Window");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(static_cast<TestWindow*>(w)->closeAtOpen, Vector3(400, 300, 0))
      << "the template's anchored places are in force when the screen's own steps run";
  UIWindow* p = frame->OpenWindow("Screens/Tests/Popup");
  EXPECT_TRUE(w->isVisible()) << "a popup hides nothing";
  EXPECT_EQ(frame->openWindows(), (std::vector<UIWindow*>{w, p}));
  p->Close();
  w->Close(false);
  EXPECT_FALSE(w->gameObject().activeSelf());
  frame->OpenWindow("Screens/Tests/Window");
  frame->OpenWindow("Screens/Tests/Popup");
  Seconds(0.5f);
  frame->CloseAllWindows(true);
  Seconds(0.5f);
  EXPECT_FALSE(w->gameObject().activeSelf());
  EXPECT_FALSE(p->gameObject().activeSelf());
  EXPECT_TRUE(frame->openWindows().empty());
  // The popup and the window were each opened twice on the same instances; closing does not reset
  // the count.
  EXPECT_EQ(static_cast<TestWindow*>(w)->opens, 2);

  // A full window in front hides one that hides on losing the foreground, until it closes.
  frame->OpenWindow("Screens/Tests/Window");
  UIWindow* front = frame->OpenWindow("Screens/Tests/Window2");
  Seconds(0.5f);
  EXPECT_FALSE(w->gameObject().activeSelf());
  EXPECT_GT(front->transform().GetSiblingIndex(), w->transform().GetSiblingIndex());
  front->Close();
  EXPECT_TRUE(w->isVisible());
  // Four runs of the hook: the first open, the reopening, the open before Window2, and the return
  // when Window2 closed. Coming back from behind another window therefore counts as an open.
  EXPECT_EQ(static_cast<TestWindow*>(w)->opens, 4);
}

TEST_F(ScreenFrame, MissingTemplatesAndTemplatesWithoutAScreenAreLogged) {
  LogCapture log;
  EXPECT_EQ(frame->OpenWindow("Screens/Tests/NoScreen"), nullptr);
  EXPECT_EQ(frame->ShowPanel("Screens/Tests/Nothing"), nullptr);
  EXPECT_EQ(frame->OpenWindow("Screens/Tests/PanelA"), nullptr) << "a panel is not a window";
  EXPECT_EQ(log.Count(LogLevel::Error, "Screens/Tests/NoScreen"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Screens/Tests/Nothing"), 1);
  // The count is taken a frame later, after the rejected copy has had time to go.
  Frames(1);
  EXPECT_EQ(Named("NoScreen(Clone)"), 0) << "the screenless copy is not kept";
  EXPECT_EQ(UIFrame::Instance(), frame);
}

}  // namespace

#include "platform/ui/tween_animation.h"

namespace {

TEST_F(ScreenFrame, TemplateTweenPlaysOnEnableAndBackwardsById) {
  GameObject* go = GameObject::Create("Box");
  // Inactive before the component is added, so the fields below are all set by the time the first
  // enable builds the tween from them.
  go->SetActive(false);
  go->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  auto* anim = go->AddComponent<TweenAnimation>();
  anim->endValue = {1, 1, 1};
  anim->duration = 0.5f;
  anim->id = "SettingUI";
  anim->ease = Ease::Linear;
  Frames(10);
  EXPECT_EQ(go->transform().localScale(), Vector3(0.5f)) << "made on the first enable";
  go->SetActive(true);
  // Outlasts the 0.5 s tween, so the scale must sit exactly on the end value.
  Seconds(0.6f);
  EXPECT_EQ(go->transform().localScale(), Vector3(1));
  // The return value is the number of tweens started with this id. A finished tween has to stay
  // registered, or there would be nothing to run back to 0.5.
  EXPECT_EQ(Tweens::PlayBackwards("SettingUI"), 1) << "kept after finishing";
  Seconds(0.6f);
  EXPECT_EQ(go->transform().localScale(), Vector3(0.5f));
}

}  // namespace
