/*
 * Runs the registration functions of the libraries first and then calls StaticType on the screen
 * components one by one. The returned types are dropped, as the calls are made for their effect.
 */
#include "screens/types.h"

#include "ads/types.h"
#include "data/types.h"
#include "level/types.h"
#include "platform/input/types.h"
#include "platform/render/types.h"
#include "platform/tween/types.h"
#include "platform/ui/types.h"
#include "sound/types.h"
#include "screens/cheat_tools.h"
#include "screens/effect_btn.h"
#include "screens/effect_tween.h"
#include "screens/game_play_ui.h"
#include "screens/lose_ui.h"
#include "screens/setting_ui.h"
#include "screens/shop_window.h"
#include "screens/skin_item.h"
#include "screens/slider_component.h"
#include "screens/tab_system.h"
#include "screens/time_valid.h"
#include "screens/ui_controller.h"
#include "screens/win_ui.h"

// Call this before reading content that names these components. A component class added to the
// screens needs its own StaticType line here, and one added to a library belongs in that library's
// function.
void RegisterScreensTypes() {
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  engine::RegisterTweenTypes();
  engine::RegisterInputTypes();
  RegisterDataTypes();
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
  EffectTween::StaticType();
  SliderComponent::StaticType();
  TimeValid::StaticType();
  effectBtn::StaticType();
  Kessle::UI::TabItem::StaticType();
  Kessle::UI::TabSystem::StaticType();
  TabItemShop::StaticType();
  SkinItem::StaticType();
  SkinItemGroup::StaticType();
  ShopWindow::StaticType();
}
