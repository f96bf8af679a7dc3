/*
 * Counts button taps in a timed window to open the cheat window, then turns a typed level number
 * into a level start. Taps arrive as click events and only raise the count; Update runs the timer
 * and decides. In the window, the typed text is parsed against the level manager's range, and
 * either a message is shown or the windows close and the level is stored and started.
 */
#include "screens/cheat_tools.h"

#include "core/player_prefabs.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/text.h"
#include "platform/runtime/time.h"
#include "screens/button_call_back.h"
#include "screens/screen_ids.h"
#include "screens/screens_common.h"

ENGINE_DEFINE_COMPONENT(CheatButton, engine::Component, cheatBtn, count, isClicking, time)
ENGINE_DEFINE_COMPONENT(CheatPopup, engine::UIWindow, levelInput, levelButton, closeBtn, isUnlocked, messageText)

// ---- Cheat button

void CheatButton::Reset() { cheatBtn = GetComponent<engine::Button>(); }

// The click binding of the control: its button calls StartCheat.
void CheatButton::Awake() {
  if (auto* b = GetComponent<engine::Button>()) b->onClick.AddListener([this] { StartCheat(); });
}

void CheatButton::StartCheat() {
  count++;
  // Only the first tap starts the timer; later taps count without extending it.
  if (isClicking) return;
  isClicking = true;
  time = kTapWindow;
}

void CheatButton::Update() {
  if (!isClicking) return;
  time -= engine::Time::deltaTime();
  // Tested before the timeout, so a fifth tap still counts in the frame where the time runs out.
  if (count > kTaps - 1) {
    count = 0;
    if (engine::UIFrame* f = engine::UIFrame::Instance()) f->OpenWindow(ScreenIds::CheatPopup);
  }
  if (time <= 0) {
    isClicking = false;
    count = 0;
  }
}

// ---- Cheat window

std::optional<int> CheatPopup::ParseLevel(const std::string& text, int highest) {
  std::optional<int32_t> n = engine::ParseInt(text);
  if (!n || *n < 1 || *n > highest) return std::nullopt;
  return *n;
}

void CheatPopup::OnEnable() {
  // Enabling can happen many times; wiring again would run each action once per added listener.
  if (wired_) return;
  wired_ = true;
  ButtonCallBack::AddListener(levelButton.Get(), [this] { GoToLevel(); });
  if (closeBtn) closeBtn->onClick.AddListener([this] { UIWindow::Close(true); });
}

void CheatPopup::OnDisable() {
  if (levelInput) levelInput->SetText("");
  if (messageText) messageText->SetText("");
}

void CheatPopup::GoToLevel() {
  const std::string typed = levelInput ? levelInput->text() : "";
  GamePlayManager* manager = screens::LevelManager();
  // Levels are typed from 1 but stored from 0: with LevelMax 99, 100 is the highest accepted and
  // is stored as 99.
  const int highest = manager ? manager->LevelMax + 1 : 1;
  std::optional<int> n = ParseLevel(typed, highest);
  if (!n) {
    const std::string message = "Enter a level from 1 to " + std::to_string(highest);
    engine::LogWarning("[CheatPopup] \"" + typed + "\" is not a level: " + message);
    if (messageText) messageText->SetText(message);
    return;
  }
  Close();
  // Stored before InitThis, so the new level is in place when the manager initialises.
  PlayerDataPrefabs::SetCURRENT_LEVEL(*n - 1);
  if (manager) manager->InitThis();
}

void CheatPopup::Close() {
  if (engine::UIFrame* f = engine::UIFrame::Instance()) f->CloseAllWindows(true);
}
