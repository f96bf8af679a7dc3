#pragma once
// The game scene with its real levels and screens; the ad API is a fake whose answers a test
// scripts, and pointer presses go through the input layer onto the buttons where they are drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/player_prefabs.h"
#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/level_run.h"
#include "level/moto_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/input.h"
#include "platform/runtime/content.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "platform/store/temp_data_folder.h"
#include "platform/tween/tween.h"
#include "platform/ui/element.h"
#include "platform/ui/widgets.h"
#include "screens/game_play_ui.h"
#include "screens/lose_ui.h"
#include "screens/screen_ads.h"
#include "screens/ui_controller.h"
#include "screens/win_ui.h"
#include "sound/sound_manager.h"

namespace screenstest {

// Where a UI element is drawn, in screen pixels.
inline engine::Vector2 ScreenPointOf(const engine::Component& c) {
  auto* rt = c.GetComponent<engine::RectTransform>();
  engine::Vector2 mid = (rt->rectMin() + rt->rectMax()) * 0.5f;
  engine::Vector3 canvas = rt->toCanvas() * engine::Vector3(mid, 1);
  return engine::CanvasToScreen({canvas.x, canvas.y});
}

// Coins of the win window on their way to the counter.
inline int FlyingCoins(const WinUI& w) {
  int n = 0;
  for (engine::Transform* t : w.GoldCurrentUI->transform().parent()->children())
    n += t->gameObject().name == "CoinAnim(Clone)" && t->gameObject().activeSelf();
  return n;
}

enum class Video { Finished, Failed, Skipped };

// The ad API as the screens see it. Rewarded videos answer at once with `video`; interstitials
// answer at once unless `holdInterstitials`, in which case RunHeldInterstitial answers them.
class FakeAds : public screens::IScreenAds {
 public:
  bool videoReady = true;
  Video video = Video::Finished;
  bool holdInterstitials = false;
  std::vector<std::string> calls;  // "interstitial <location> <button>", "video ...", "ShowMREC", "DestroyMRec"
  std::vector<std::function<void()>> heldInterstitials;

  bool HaveAds() override { return videoReady; }
  bool ShowInterstitialAds(const std::string& location, const std::string& buttonName,
                           std::function<void()> invoke) override {
    calls.push_back("interstitial " + location + " " + buttonName);
    if (holdInterstitials) heldInterstitials.push_back(std::move(invoke));
    else if (invoke) invoke();
    return false;
  }
  void ShowRewardVideo(const std::string& location, const std::string& buttonName, std::function<void()> finishVideo,
                       std::function<void()> failedVideo, std::function<void()> skippedVideo) override {
    calls.push_back("video " + location + " " + buttonName);
    std::function<void()>& answer =
        video == Video::Finished ? finishVideo : video == Video::Failed ? failedVideo : skippedVideo;
    if (answer) answer();
  }
  void ShowMREC() override { calls.push_back("ShowMREC"); }
  void DestroyMRec() override { calls.push_back("DestroyMRec"); }

  void RunHeldInterstitial() {
    ASSERT_FALSE(heldInterstitials.empty());
    auto f = std::move(heldInterstitials.front());
    heldInterstitials.erase(heldInterstitials.begin());
    if (f) f();
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
  // The ad calls other than the medium rectangle's.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c != "ShowMREC" && c != "DestroyMRec") out.push_back(c);
    return out;
  }
};

class ScreensTest : public ::testing::Test {
 protected:
  testsupport::TempDataFolder data;
  FakeAds ads;

  void SetUp() override {
    engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
    engine::Runtime::Get().Reset();
    engine::Input::ClearScript();
    engine::Time::SetTimeScale(1);
    level::LevelRun::Reset();
    screens::IScreenAds::Install(&ads);
  }
  void TearDown() override {
    engine::Runtime::Get().Reset();
    screens::IScreenAds::Install(nullptr);
    engine::Time::SetTimeScale(1);
  }

  // A fresh game scene (as at the start of the app) with the level at zero-based `index` in place.
  void StartGame(int index) {
    engine::Runtime::Get().Reset();
    level::LevelRun::Reset();
    ads.calls.clear();
    ads.heldInterstitials.clear();
    PlayerDataPrefabs::SetCURRENT_LEVEL(index);
    ASSERT_TRUE(engine::SceneManager::LoadScene("GamePlay"));
    ASSERT_TRUE(WaitForLevel(index + 1)) << "level " << index + 1 << " was not set up";
  }
  // Frames until the level of that one-based number has been set up.
  static bool WaitForLevel(int number, int maxFrames = 30) {
    for (int i = 0; i < maxFrames; i++) {
      if (level::LevelRun::levelNumber() == number && Manager()->CurrentMapLevel) return true;
      Frames(1);
    }
    return level::LevelRun::levelNumber() == number;
  }

  static void Frames(int n) { engine::Runtime::Get().StepFrames(n); }
  static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  static GamePlayManager* Manager() { return GamePlayManager::Instance(); }
  static GamePlayUI* Hud() { return GamePlayUI::instance.Get(); }
  static WinUI* Win() { return WinUI::instance.Get(); }
  static LoseUI* Lose() { return LoseUI::instance.Get(); }
  static engine::UIFrame* Frame() { return UIController::Instance()->UiFrame.Get(); }
  static bool IsOpen(const std::string& id) {
    for (engine::UIWindow* w : Frame()->openWindows())
      if (w->screenId() == id && w->isVisible()) return true;
    return false;
  }

  // A press and a release of the mouse at `button`, one frame each, as a player's tap.
  static void Tap(const engine::Component* button) {
    ASSERT_NE(button, nullptr);
    engine::Vector2 at = ScreenPointOf(*button);
    engine::Input::InjectPointer(engine::PointerAction::Down, at);
    Frames(1);
    engine::Input::InjectPointer(engine::PointerAction::Up, at);
    Frames(1);
  }

  // The sound channel of the named sound file ("Sounds/<file>") is playing.
  static bool Playing(const std::string& file) {
    auto clip = engine::Resources::Load<engine::AudioClip>("Sounds/" + file);
    Parlow::Sound::Audio* a = clip ? Parlow::Sound::SoundManager::GetSoundAudio(clip) : nullptr;
    return a && a->IsPlaying();
  }
  // Stops following the sounds played so far, so that Playing tells only of what comes next.
  static void ForgetSounds() {
    for (const char* f : {"tap_button", "retry", "win", "earn_coin"}) {
      auto clip = engine::Resources::Load<engine::AudioClip>(std::string("Sounds/") + f);
      if (auto* a = clip ? Parlow::Sound::SoundManager::GetSoundAudio(clip) : nullptr) a->Stop();
    }
    Frames(1);
  }

  // The level instance in play.
  static engine::GameObject* LevelInstance() { return Manager()->CurrentMapLevel.Get(); }
};

}  // namespace screenstest
