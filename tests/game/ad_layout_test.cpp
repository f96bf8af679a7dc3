// The whole game played in the 9:16 window and in the wide and narrow windows of the window tests,
// with the banner of the mediation network (the whole width of the screen) during play: in every
// frame, no button a player could press lies under the banner or under the medium rectangle of the
// end windows, over the HUD, the settings window, the shop and the win and lose windows.
#include <nlohmann/json.hpp>

#include <optional>
#include <set>

#include "game_session.h"
#include "platform/ui/widgets.h"
#include "screens/lose_ui.h"
#include "screens/screen_ids.h"
#include "screens/setting_ui.h"
#include "screens/win_ui.h"
#include "support/screen_size.h"
#include "whole_game.h"

using engine::Vector2;
using engine::sdk::AdOverlay;
using engine::sdk::ScreenRect;

namespace {

// An element's rectangle on the screen.
ScreenRect OnScreen(const engine::RectTransform& rt) {
  Vector2 lo(1e30f), hi(-1e30f);
  const Vector2 mn = rt.rectMin(), mx = rt.rectMax();
  for (Vector2 corner : {mn, Vector2(mx.x, mn.y), mx, Vector2(mn.x, mx.y)}) {
    const glm::vec3 c = rt.toCanvas() * glm::vec3(corner, 1);
    const Vector2 s = engine::CanvasToScreen({c.x, c.y});
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

ScreenRect Intersect(ScreenRect a, ScreenRect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::string PathOf(const engine::GameObject& o) {
  std::string path = o.name;
  for (engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

// The part of the screen where a button takes presses: its rectangle within the masks above it;
// empty when a group above it lets presses through or it is flat (scaled to nothing).
ScreenRect PressableRect(const engine::Button& button) {
  auto* rt = button.GetComponent<engine::RectTransform>();
  if (!rt || !button.interactable) return {};
  ScreenRect r = OnScreen(*rt);
  for (engine::Transform* t = button.transform().parent(); t; t = t->parent()) {
    if (auto* g = t->gameObject().GetComponent<engine::CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts)
      return {};
    if (auto* m = t->gameObject().GetComponent<engine::RectMask>(); m && m->enabled())
      if (auto* mrt = t->gameObject().GetComponent<engine::RectTransform>()) r = Intersect(r, OnScreen(*mrt));
  }
  return r;
}

class AdLayout : public gametest::WholeGame {
 protected:
  std::set<std::string> under;  // "<button> under <ad>"
  int bannerFrames = 0, rectangleFrames = 0;

  void Check() {
    const std::vector<engine::sdk::AdStrip> strips = AdOverlay::Strips();
    const std::vector<int> ids = AdOverlay::StripIds();
    for (size_t i = 0; i < strips.size() && i < ids.size(); i++) {
      if (strips[i].collapsible) continue;  // an expanded banner carries its collapse control
      const std::optional<ScreenRect> ad = AdOverlay::StripRect(ids[i]);
      if (!ad) continue;
      (strips[i].heightDp > 50 ? rectangleFrames : bannerFrames)++;
      for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
        const ScreenRect overlap = Intersect(PressableRect(*b), *ad);
        if (overlap.width > 0.5f && overlap.height > 0.5f)
          under.insert(PathOf(b->gameObject()) + " under " + strips[i].label);
      }
    }
  }
  // Frames, each checked, until `done` holds; whether it came to hold.
  bool Watch(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; i++) {
      if (done()) return true;
      Frames(1);
      Check();
    }
    return done();
  }
  void Press(engine::Component& button) {
    Tap(button);
    Check();
  }
  // A recorded stroke drawn from now on, as its frames are apart.
  static void Draw(const engine::Json& script) {
    engine::Json timed = {{"events", script["events"]}};
    const int64_t first = timed["events"][0]["frame"].get<int64_t>();
    for (auto& e : timed["events"]) e["frame"] = e["frame"].get<int64_t>() - first + engine::Time::frameCount() + 2;
    std::string error;
    ASSERT_TRUE(engine::Input::LoadScriptText(timed.dump(), &error)) << error;
  }
  static bool Shown(const engine::Component* window) { return window && window->gameObject().activeInHierarchy(); }
  static bool Up(const engine::Component* button) { return Shown(button) && button->transform().localScale().y == 1; }
};

TEST_F(AdLayout, NoButtonLiesUnderTheBannerOrTheMediumRectangleInAnyWindowShape) {
  const engine::Json level1 = gametest::ReadJson(gametest::SolutionsDir() + "level1.json");
  const engine::Json index = gametest::ReadJson(gametest::SolutionsDir() + "index.json");
  engine::Json lose2;
  for (const auto& entry : index["levels"])
    if (entry["level"] == 2) lose2 = gametest::DashScript(entry["dash"], 1);
  ASSERT_FALSE(lose2.is_null());
  // The mediation network's banner, as the remote switch for the collapsible one can choose.
  engine::Json sdk = gametest::ReadJson(std::string(INKBIKE_CONTENT_DIR) + "/Configuration/sdk.json");
  sdk["analytics"]["remote"]["collapsible_banner_enabled"] = "false";
  testsupport::ScreenSize screen;
  std::optional<testsupport::TempDataFolder> player;
  for (auto [w, h] : {std::pair{540, 960}, std::pair{900, 500}, std::pair{300, 700}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // A new player in each window.
    engine::Runtime::Get().Reset();
    player.reset();
    player.emplace();
    screen.Set(w, h);
    engine::sdk::SdkScript::Set(sdk);
    under.clear();
    bannerFrames = rectangleFrames = 0;
    StartTheGame();
    ASSERT_NE(WaitForBanner(), 0);
    ASSERT_FALSE(AdOverlay::Strips().at(0).collapsible);
    GamePlayUI* hud = GamePlayUI::instance.Get();
    Watch([] { return false; }, 90);  // the shop button slides in

    Press(*hud->settingBtn);
    SettingUI* settings = nullptr;
    ASSERT_TRUE(Watch(
        [&] {
          settings = dynamic_cast<SettingUI*>(UIController::Instance()->UiFrame->Find(ScreenIds::SettingUI));
          return Shown(settings);
        },
        120));
    Watch([] { return false; }, 30);
    Press(*settings->CloseBtn);
    ASSERT_TRUE(Watch([&] { return !Shown(settings); }, 120));

    Press(*hud->shopBtn);
    ASSERT_TRUE(Watch([] { return Shown(Shop()) && NoAdOnScreen(); }, 600));
    Watch([] { return false; }, 30);
    Press(*Shop()->closeBtn);
    ASSERT_TRUE(Watch([] { return !Shown(Shop()) && NoAdOnScreen(); }, 600));

    Draw(level1);
    ASSERT_TRUE(Watch([] { return Up(WinUI::instance ? WinUI::instance->tapToContinueBtn.Get() : nullptr); }, 900));
    Watch([] { return false; }, 30);
    Press(*WinUI::instance->tapToContinueBtn);
    ASSERT_TRUE(Watch([] { return level::LevelRun::levelNumber() == 2 && NoAdOnScreen(); }, 900));

    Draw(lose2);
    ASSERT_TRUE(Watch([] { return Up(LoseUI::instance ? LoseUI::instance->retryBtn.Get() : nullptr); }, 900));
    Watch([] { return false; }, 30);

    EXPECT_GT(bannerFrames, 300) << "the banner was up during play";
    EXPECT_GT(rectangleFrames, 60) << "the medium rectangle was up on the end windows";
    EXPECT_EQ(under, std::set<std::string>{});
  }
  engine::Runtime::Get().Reset();
}

}  // namespace
