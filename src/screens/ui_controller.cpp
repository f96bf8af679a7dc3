/*
 * Opens and hides screens by id through one frame and links the level flow to them. Awake finds
 * the frame and installs a ScreensForLevel object; its methods open a screen through the
 * controller where needed and then act on the screen's static instance. OnDestroy takes that
 * object out again before the controller that owns it goes. With no frame, the open and hide calls
 * do nothing.
 */
#include "screens/ui_controller.h"

#include "level/level_screens.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/ui/ui_system.h"
#include "screens/game_play_ui.h"
#include "screens/lose_ui.h"
#include "screens/win_ui.h"

ENGINE_DEFINE_COMPONENT(UIController, engine::Component, UiFrame, uiCamera, CheatBtn)

namespace {

// What the level flow asks of the screens, done as the level manager would do it itself: open the
// screen by id, then set it up through its static instance.
class ScreensForLevel : public level::ILevelScreens {
 public:
  explicit ScreensForLevel(UIController* owner) : owner_(owner) {}
  void ShowGamePlayUI(int levelNumber) override {
    // Opening comes before the instance is read: if opening is what creates the screen, the
    // reverse order would find none to set up. Either step is skipped when its object is missing.
    if (UIController* c = owner_.Get()) c->ShowPanel(ScreenIds::GamePlayUI);
    if (GamePlayUI* hud = GamePlayUI::instance.Get()) hud->InitThis(levelNumber);
  }
  void OpenWinUI() override {
    if (UIController* c = owner_.Get()) c->OpenWinDow(ScreenIds::WinUI);
    if (WinUI* w = WinUI::instance.Get()) w->InitThis();
  }
  void OpenLoseUI() override {
    if (UIController* c = owner_.Get()) c->OpenWinDow(ScreenIds::LoseUI);
    if (LoseUI* w = LoseUI::instance.Get()) w->InitThis();
  }
  void ShowShopButton() override {
    // This and the two methods below act on a HUD that already exists and open nothing.
    if (GamePlayUI* hud = GamePlayUI::instance.Get()) hud->ShowShopButton();
  }
  void HideShopButton() override {
    if (GamePlayUI* hud = GamePlayUI::instance.Get()) hud->HideShopButton();
  }
  void HideUI() override {
    if (GamePlayUI* hud = GamePlayUI::instance.Get()) hud->HideUI();
  }

 private:
  engine::Ref<UIController> owner_;
};

}  // namespace

UIController::UIController() { className = "UIController"; }
UIController::~UIController() = default;

void UIController::Awake() {
  // Tried in order: the frame assigned beforehand, one on this object, then the global one. The
  // error is logged only when all three fail.
  if (!UiFrame) UiFrame = GetComponent<engine::UIFrame>();
  if (!UiFrame) UiFrame = engine::UIFrame::Instance();
  if (!UiFrame) engine::LogError("[UIController] no screen frame: no screen can be opened");
  // The first controller answers the level flow; another one (a stray copy) leaves it be.
  if (!level::ILevelScreens::Installed()) {
    levelScreens_ = std::make_unique<ScreensForLevel>(this);
    level::ILevelScreens::Install(levelScreens_.get());
  }
}

void UIController::OnDestroy() {
  // The installed pointer does not own its object, so it must be cleared before levelScreens_
  // frees it. The comparison keeps a second controller from removing the first one's object.
  if (levelScreens_ && level::ILevelScreens::Installed() == levelScreens_.get()) level::ILevelScreens::Install(nullptr);
  SingletonMonoDontDestroy<UIController>::OnDestroy();
}

engine::UIFrame* UIController::Frame() {
  // Looks again on each call while the reference is empty, so a frame that appears after Awake is
  // still picked up.
  if (!UiFrame) UiFrame = engine::UIFrame::Instance();
  return UiFrame.Get();
}

void UIController::ShowPanel(const std::string& screenId) {
  if (engine::UIFrame* f = Frame()) f->ShowPanel(screenId);
}

void UIController::OpenWinDow(const std::string& screenId) {
  if (engine::UIFrame* f = Frame()) f->OpenWindow(screenId);
}

void UIController::HidePanel(const std::string& screenId) {
  if (engine::UIFrame* f = Frame()) f->HidePanel(screenId, true);
}

void UIController::ShowMainUI() {
  if (engine::UIFrame* f = Frame()) f->HideAllPanels(true);
}

void UIController::OpenCheat() { OpenWinDow(ScreenIds::CheatPopup); }

void UIController::SetDeptUICamera(int value) {
  if (uiCamera) uiCamera->depth = static_cast<float>(value);
}

bool UIController::IsCursorOnUI(int inputID) { return engine::UiSystem::Get().IsPointerOverUI(inputID); }
