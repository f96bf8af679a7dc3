#pragma once
// What the ad and consent stand-ins put in front of the game: a full-window card for an
// interstitial, rewarded or app-open ad (format, network and placement, a close button; a rewarded
// video counts down, and the card says when the reward is earned), banner strips at the top or the
// bottom edge (an expanded collapsible banner with its collapse control), the 300x250 medium
// rectangle, and the consent dialog with accept and decline.
//
// Every surface takes the pointer. While a card or the dialog is up the game reads no input
// (Input::SetBlocked), and it stays blocked until the press that closed it is over, its release
// included. A press that begins on a strip is the strip's (an ad click, logged, or its collapse
// control), and the game reads no input until that press is over. The overlay keeps everything as
// state, so headless runs and tests see what a screenshot shows; clicks come through the input
// layer, so an input script can press the buttons (their rectangles are given in the game's screen
// coordinates, bottom-left origin). Cards and the dialog are shown and closed on the main thread;
// strips may be changed from any thread. The callbacks run on the main thread (in the frame's input
// step when a button is pressed, inside the call for CloseCard and AnswerDialog).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::sdk {

struct AdCard {
  std::string format;           // "Interstitial", "Rewarded video", "App open"
  std::string network;
  std::string placement;
  double countdownSeconds = 0;  // above 0: a rewarded video that pays after this long on screen
};

enum class StripEdge { Top, Bottom };

struct AdStrip {
  std::string label;
  StripEdge edge = StripEdge::Bottom;
  float widthDp = 0;  // 0: the whole width of the screen
  float heightDp = 50;
  bool collapsible = false;  // drawn with a collapse control (an expanded collapsible banner)
};

// A rectangle in screen pixels, bottom-left origin.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

class AdOverlay {
 public:
  // One density-independent pixel: a 9:16 screen is 360 of them wide, as a phone is; a wider window
  // counts the width a 9:16 screen of its height has, so a landscape window gets phone-sized strips.
  static float Dp();

  // Puts a card in front of everything, replacing none: returns 0 (and shows nothing) while another
  // card is up. `closed(secondsOnScreen)` runs once when the close button is pressed or CloseCard is
  // called; `countdownDone` once when a rewarded card's countdown ends while it is up.
  static int ShowCard(AdCard card, std::function<void(double secondsOnScreen)> closed,
                      std::function<void()> countdownDone = nullptr);
  // Closes the card with this id as the close button would; false when it is not up.
  static bool CloseCard(int id);
  static std::optional<AdCard> Card();
  static int CardId();  // 0: none
  static ScreenRect CloseButton();

  // Strips stack from their edge outwards in the order they were added. `collapse` runs when the
  // collapse control of a collapsible strip is pressed (the owner then updates the strip).
  static int AddStrip(AdStrip strip, std::function<void()> collapse = nullptr);
  static void UpdateStrip(int id, AdStrip strip);
  static void RemoveStrip(int id);
  static std::vector<AdStrip> Strips();
  // The ids of the strips, in the order of Strips().
  static std::vector<int> StripIds();
  // Empty when there is no such strip, or when it has no collapse control.
  static std::optional<ScreenRect> StripRect(int id);
  static std::optional<ScreenRect> CollapseControl(int id);

  // The consent dialog; `answered(accepted)` runs once. Returns false (and shows nothing) while a
  // dialog is up.
  static bool ShowDialog(std::string title, std::string text, std::function<void(bool accepted)> answered);
  static bool DialogShowing();
  static ScreenRect DialogButton(bool accept);
  // Answers as the button would; false when no dialog is up.
  static bool AnswerDialog(bool accept);
};

}  // namespace engine::sdk
