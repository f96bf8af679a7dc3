// The shipped screens: every template builds in the game scene's frame without an error, with the
// controller its id names.
#include "platform/runtime/log.h"
#include "screens/cheat_tools.h"
#include "screens/setting_ui.h"
#include "screens_fixture.h"

using namespace screenstest;

namespace {

class ScreenContent : public ScreensTest {};

TEST_F(ScreenContent, EveryScreenBuildsWithItsControllerAndNoError) {
  StartGame(0);
  // Starts after the game is up, so the counts below cover just the screens loaded and opened
  // here.
  engine::LogCapture log;
  EXPECT_NE(Frame()->Get<GamePlayUI>(ScreenIds::GamePlayUI), nullptr);
  EXPECT_NE(dynamic_cast<WinUI*>(Frame()->Load(ScreenIds::WinUI)), nullptr);
  EXPECT_NE(dynamic_cast<LoseUI*>(Frame()->Load(ScreenIds::LoseUI)), nullptr);
  EXPECT_NE(dynamic_cast<SettingUI*>(Frame()->Load(ScreenIds::SettingUI)), nullptr);
  EXPECT_NE(dynamic_cast<CheatPopup*>(Frame()->Load(ScreenIds::CheatPopup)), nullptr);
  for (const char* id : {ScreenIds::WinUI, ScreenIds::LoseUI, ScreenIds::SettingUI, ScreenIds::CheatPopup}) {
    // Loading alone would miss what a window logs when it opens and in its first frames. Each
    // window is closed before the next one opens, so they do not stack up.
    Frame()->OpenWindow(id);
    Frames(2);
    Frame()->CloseAllWindows(false);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  // Building the screens must leave the controller's frame and the shared instance the same
  // object.
  EXPECT_EQ(UIController::Instance()->UiFrame.Get(), engine::UIFrame::Instance()) << "one frame in the scene";
}

}  // namespace
