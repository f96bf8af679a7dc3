#pragma once
// The ids of the game's screens. Each id is also the content path of the screen's template.
struct ScreenIds {
  static constexpr const char* GamePlayUI = "Screens/GamePlayUI";
  static constexpr const char* WinUI = "Screens/WinUI";
  static constexpr const char* LoseUI = "Screens/LoseUI";
  static constexpr const char* SettingUI = "Screens/SettingUI";
  static constexpr const char* ShopWindow = "Screens/ShopWindow";
  static constexpr const char* CheatPopup = "Screens/CheatPopup";
};
