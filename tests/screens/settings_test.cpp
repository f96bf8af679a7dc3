// The settings window: its two switches, stored at once and shown again after a restart, the tap
// sound before each action, and the window's tweens played backwards at every opening.
#include "platform/runtime/transform.h"
#include "platform/store/prefs.h"
#include "screens/button_call_back.h"
#include "screens/setting_ui.h"
#include "screens_fixture.h"

using namespace screenstest;
using Parlow::Sound::SoundManager;

namespace {

// Works the settings window through the HUD button and its own switches, then compares the
// sprites, the stored values and the global volumes. Open is the way in for the tests of the
// window itself. The others look at the order of tap sound and action, and at a tween registered
// under the window's id. Sprites are compared by pointer, so a switch must show the very sprite
// object its field holds.
class SettingsWindow : public ScreensTest {
 protected:
  SettingUI* Open() {
    Tap(Hud()->settingBtn.Get());
    auto* s = dynamic_cast<SettingUI*>(Frame()->Find(ScreenIds::SettingUI));
    // ASSERT needs a function returning void, so a failure is only recorded here and the caller
    // may receive null.
    EXPECT_TRUE(s && IsOpen(ScreenIds::SettingUI));
    return s;
  }
  static const engine::Sprite* Shown(const engine::Button* b) { return b->image()->GetSprite(); }
};

TEST_F(SettingsWindow, TheSwitchesAreStoredAtOnceAndShownAsStoredAtTheNextOpening) {
  StartGame(0);
  SettingUI* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Shown(s->SoundBtn.Get()), s->SoundOn.get());
  EXPECT_EQ(Shown(s->VibrateBtn.Get()), s->VibrateOn.get());

  Tap(s->SoundBtn.Get());
  EXPECT_FALSE(PlayerDataPrefabs::SOUND_ON());
  EXPECT_FALSE(PlayerDataPrefabs::MUSIC_ON()) << "one switch for sound and music";
  EXPECT_EQ(SoundManager::GlobalSoundsVolume(), 0);
  EXPECT_EQ(SoundManager::GlobalMusicVolume(), 0);
  EXPECT_EQ(Shown(s->SoundBtn.Get()), s->SoundOff.get());
  Tap(s->VibrateBtn.Get());
  EXPECT_FALSE(PlayerDataPrefabs::VIBRATE());
  EXPECT_EQ(Shown(s->VibrateBtn.Get()), s->VibrateOff.get());
  Tap(s->CloseBtn.Get());
  // Eighteen frames for the window to finish closing before it is looked up.
  Seconds(0.3f);
  EXPECT_FALSE(IsOpen(ScreenIds::SettingUI));

  // A restart: the stores are read again and a new scene shows what was stored.
  engine::PlayerPrefs::Reload();
  StartGame(0);
  // The new scene has its own window, so the earlier pointer must not be used past the restart.
  s = Open();
  EXPECT_EQ(Shown(s->SoundBtn.Get()), s->SoundOff.get());
  EXPECT_EQ(Shown(s->VibrateBtn.Get()), s->VibrateOff.get());
  Tap(s->SoundBtn.Get());
  EXPECT_TRUE(PlayerDataPrefabs::SOUND_ON());
  EXPECT_TRUE(PlayerDataPrefabs::MUSIC_ON());
  EXPECT_EQ(SoundManager::GlobalSoundsVolume(), 1);
  EXPECT_EQ(Shown(s->SoundBtn.Get()), s->SoundOn.get());
  EXPECT_FALSE(PlayerDataPrefabs::VIBRATE()) << "the other switch is left as it was";
}

TEST_F(SettingsWindow, TheTapSoundStartsBeforeTheSoundSwitchSilencesIt) {
  StartGame(0);
  SettingUI* s = Open();
  // Lets the tap sound of the settings button end, so that the sound found below belongs to the
  // switch.
  Frames(10);
  // Press steps no frame, unlike Tap with its two, so the audio source is seen just as the click
  // left it: global volume already 0, its own volume still above 0.
  s->SoundBtn->Press();
  EXPECT_EQ(SoundManager::GlobalSoundsVolume(), 0);
  auto clip = engine::Resources::Load<engine::AudioClip>("Sounds/tap_button");
  Parlow::Sound::Audio* tap = SoundManager::GetSoundAudio(clip);
  ASSERT_NE(tap, nullptr);
  ASSERT_NE(tap->AudioSource(), nullptr);
  EXPECT_TRUE(tap->AudioSource()->isPlaying());
  EXPECT_GT(tap->AudioSource()->volume(), 0) << "started with the factors as they were";
}

TEST_F(SettingsWindow, AWiredButtonPlaysTheTapBeforeItsActionAndActsWithTheSoundOff) {
  StartGame(0);
  auto clip = engine::Resources::Load<engine::AudioClip>("Sounds/tap_button");
  for (bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn);
    // Sets the volume directly rather than through the switch, leaving the stored setting alone.
    SoundManager::SetGlobalSoundsVolume(soundOn ? 1.0f : 0.0f);
    Frames(10);  // any earlier tap is over
    bool tapFirst = false;
    int runs = 0;
    engine::Button* b = Hud()->levelUI->transform().parent()->Find("LevelPill")->gameObject().GetComponent<engine::Button>();
    // Removes the button's own action and, on the second pass, the listener of the first, whose
    // captured locals no longer exist.
    b->onClick.RemoveAllListeners();
    ButtonCallBack::AddListener(b, [&] {
      Parlow::Sound::Audio* a = SoundManager::GetSoundAudio(clip);
      // Read inside the action, so it is true only if the tap had already started; with the volume
      // at 0 the sound must still count as playing.
      tapFirst = a && a->IsPlaying();
      runs++;
    });
    Tap(b);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(tapFirst);
  }
}

TEST_F(SettingsWindow, EveryOpeningPlaysTheWindowsTweensBackwards) {
  StartGame(0);
  float value = 0;
  // A stand-alone tween under the window's id shows the effect without relying on the window's own
  // animations. With auto-kill off it survives its end and can be played backwards from 1.
  engine::Tween t = engine::Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f)
                        .SetId(SettingUI::kTweenId)
                        .SetAutoKill(false);
  Seconds(0.6f);
  ASSERT_EQ(value, 1);
  Open();
  // With the two frames of the tap in Open, at most 17 of the tween's 30 frames have run back, so
  // the value must lie strictly between the ends. The next 24 frames take it past the full half
  // second, down to 0.
  Seconds(0.25f);
  EXPECT_GT(value, 0);
  EXPECT_LT(value, 1);
  Seconds(0.4f);
  EXPECT_EQ(value, 0);
}

}  // namespace
