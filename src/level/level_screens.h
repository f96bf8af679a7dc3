#pragma once
// What the level flow asks of the screens: the HUD panel, the end windows and the HUD's shop button.
// The screens library installs its implementation; with none installed every call does nothing, so
// the flow runs without any screen (headless runs, tests).
namespace level {

class ILevelScreens {
 public:
  virtual ~ILevelScreens() = default;
  // Hides every panel, shows "Screens/GamePlayUI" and sets it up for the one-based level number.
  virtual void ShowGamePlayUI(int levelNumber) = 0;
  // Opens "Screens/WinUI" and sets the window up for one win.
  virtual void OpenWinUI() = 0;
  // Opens "Screens/LoseUI" and sets the window up for one loss.
  virtual void OpenLoseUI() = 0;
  virtual void ShowShopButton() = 0;
  virtual void HideShopButton() = 0;
  // Hides the HUD bar before an end window opens.
  virtual void HideUI() = 0;

  // The installed implementation (not owned; nullptr uninstalls).
  static void Install(ILevelScreens* screens);
  static ILevelScreens* Installed();
};

// Calls the installed screens, or nothing when none is installed.
class LevelScreens {
 public:
  static void ShowGamePlayUI(int levelNumber);
  static void OpenWinUI();
  static void OpenLoseUI();
  static void ShowShopButton();
  static void HideShopButton();
  static void HideUI();
};

}  // namespace level
