#pragma once
// Stand-in of the social network SDK: initialised or not, initialisation with a callback and a
// hide-game callback, and the app-activation notice. Scripted by the "social" service:
//   "initialized" (bool, false): already initialised at start;
//   "initSucceeds" (bool, true): whether Init ends initialised.
#include <functional>

namespace engine::sdk {

class SocialSdk {
 public:
  static bool IsInitialized();
  // Answers in a later frame (see SdkCallbacks): IsInitialized is then as scripted and
  // `initCallback` runs. `onHideUnity` is kept and called when the SDK hides or shows the game.
  static void Init(std::function<void()> initCallback, std::function<void(bool isGameShown)> onHideUnity);
  static void ActivateApp();
  // The SDK hides (false) or shows (true) the game: runs the hide-game callback given to Init.
  static void HideGame(bool isGameShown);

  // For tests and the run report.
  static int ActivateAppCount();
  static int InitCount();
  static void Reset();
};

}  // namespace engine::sdk
