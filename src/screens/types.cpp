#include "screens/types.h"

#include "ads/types.h"
#include "level/types.h"
#include "platform/input/types.h"
#include "platform/render/types.h"
#include "platform/tween/types.h"
#include "platform/ui/types.h"
#include "sound/types.h"
#include "screens/cheat_tools.h"
#include "screens/game_play_ui.h"
#include "screens/lose_ui.h"
#include "screens/setting_ui.h"
#include "screens/ui_controller.h"
#include "screens/win_ui.h"

void RegisterScreensTypes() {
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  engine::RegisterTweenTypes();
  engine::RegisterInputTypes();
  RegisterSoundTypes();
  RegisterAdsTypes();
  RegisterLevelTypes();
  UIController::StaticType();
  GamePlayUI::StaticType();
  WinUI::StaticType();
  LoseUI::StaticType();
  SettingUI::StaticType();
  CheatButton::StaticType();
  CheatPopup::StaticType();
}
