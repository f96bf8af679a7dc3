#pragma once
// Tools for testers: five quick taps on a hidden control open the cheat window, which jumps straight
// to a typed level.
#include <optional>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/screen_frame.h"
#include "platform/ui/widgets.h"

// Counts taps on its button; five within one 2-second window, counted from the first tap, open the
// cheat window.
class CheatButton : public engine::Component {
  ENGINE_COMPONENT(CheatButton)
 public:
  static constexpr float kTapWindow = 2.0f;
  static constexpr int kTaps = 5;

  engine::Ref<engine::Button> cheatBtn;
  int count = 0;
  bool isClicking = false;
  float time = 0;

  void StartCheat();

  void Awake() override;
  void Update() override;
  void Reset() override;
};

class CheatPopup : public engine::UIWindow {
  ENGINE_COMPONENT(CheatPopup)
 public:
  engine::Ref<engine::InputField> levelInput;
  engine::Ref<engine::Button> levelButton;
  engine::Ref<engine::Button> closeBtn;
  bool isUnlocked = false;
  // Says why a typed level was refused.
  engine::Ref<engine::Text> messageText;

  // The one-based level number in `text` when it is a whole number from 1 to `highest` (blanks
  // around it allowed).
  static std::optional<int> ParseLevel(const std::string& text, int highest);

  void GoToLevel();
  // Closes every window (animated).
  void Close();

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool wired_ = false;
};
