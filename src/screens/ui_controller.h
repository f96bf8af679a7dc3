#pragma once
// The one entry through which the level flow opens the game's screens: windows and panels of the
// screen framework's frame, by screen id (ScreenIds). It also carries the pointer-over-UI test that
// keeps strokes from starting under buttons, and, while it exists, answers the level flow's calls to
// the screens (level::ILevelScreens).
#include <memory>
#include <string>

#include "core/singleton.h"
#include "platform/render/camera.h"
#include "platform/ui/screen_frame.h"
#include "platform/ui/widgets.h"
#include "screens/screen_ids.h"

namespace level {
class ILevelScreens;
}

class UIController : public SingletonMonoDontDestroy<UIController> {
  ENGINE_COMPONENT(UIController)
 public:
  UIController();
  ~UIController() override;

  // The frame through which every screen is opened; the frame on this object when left empty.
  engine::Ref<engine::UIFrame> UiFrame;
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<engine::Button> CheatBtn;

  // Hides every panel (animated), then shows the panel `screenId`.
  void ShowPanel(const std::string& screenId);
  void OpenWinDow(const std::string& screenId);
  void HidePanel(const std::string& screenId);
  // Hides every panel (animated).
  void ShowMainUI();
  void OpenCheat();
  void SetDeptUICamera(int value);
  // Whether the pointer `inputID` is over a UI element; a negative id with touches on the screen
  // stands for the first touch of the touch list.
  static bool IsCursorOnUI(int inputID);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::UIFrame* Frame();
  std::unique_ptr<level::ILevelScreens> levelScreens_;
};
