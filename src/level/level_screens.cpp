/*
 * Passes the level flow's screen requests to whichever implementation is installed, and drops them
 * when there is none.
 */
#include "level/level_screens.h"

namespace level {

namespace {
// The function static is null from its first use, so a call made before Install is simply dropped.
// The reference lets Install write the same pointer that the forwarding calls read.
ILevelScreens*& Slot() {
  static ILevelScreens* screens = nullptr;
  return screens;
}
}  // namespace

void ILevelScreens::Install(ILevelScreens* screens) { Slot() = screens; }
ILevelScreens* ILevelScreens::Installed() { return Slot(); }

void LevelScreens::ShowGamePlayUI(int levelNumber) {
  if (ILevelScreens* s = Slot()) s->ShowGamePlayUI(levelNumber);
}
void LevelScreens::OpenWinUI() {
  if (ILevelScreens* s = Slot()) s->OpenWinUI();
}
void LevelScreens::OpenLoseUI() {
  if (ILevelScreens* s = Slot()) s->OpenLoseUI();
}
void LevelScreens::ShowShopButton() {
  if (ILevelScreens* s = Slot()) s->ShowShopButton();
}
void LevelScreens::HideShopButton() {
  if (ILevelScreens* s = Slot()) s->HideShopButton();
}
void LevelScreens::HideUI() {
  if (ILevelScreens* s = Slot()) s->HideUI();
}

}  // namespace level
