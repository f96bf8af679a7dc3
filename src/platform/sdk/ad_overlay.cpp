/*
 * Draws ad cards, edge strips and an Accept/Decline dialog over the game, and keeps the presses
 * that land on them from reaching it. One Overlay object holds the state behind one mutex: the
 * AdOverlay functions change it, InputPoll turns presses and elapsed time into callbacks, and
 * DrawAll paints what is left. Hit tests and drawing share the same box functions, so a control is
 * pressed exactly where it is drawn. Boxes have a top-left origin while ScreenRect and the pointer
 * count y from the bottom, hence the conversions. Callbacks are moved or copied out under the lock
 * and run after it is released.
 */
#include "platform/sdk/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/input/input.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/render/text.h"
#include "platform/render/texture.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/runtime/time.h"

namespace engine::sdk {
namespace {

// `start` is a Time::realtimeDouble() value, so the countdown and the seconds given to `closed` do
// not use the scaled game time.
struct CardState {
  int id = 0;
  AdCard card;
  double start = 0;
  // Set when the countdown is first seen to have run out, so that later polls do not handle it
  // again.
  bool countdownFired = false;
  std::function<void(double)> closed;
  std::function<void()> countdownDone;
};

struct DialogState {
  std::string title, text;
  std::function<void(bool)> answered;
};

struct StripState {
  int id;
  AdStrip strip;
  std::function<void()> collapse;
};

// Top-left origin rectangles, as the draw list wants them.
struct Box {
  float x, y, w, h;
};

// Read from Screen on each call, so the layouts below follow a change of screen size without any
// stored geometry.
float W() { return static_cast<float>(Screen::width()); }
float H() { return static_cast<float>(Screen::height()); }

// Flips the y axis: on a screen 1920 high, a box at y 36 with height 120 becomes a rectangle at y
// 1920 - 36 - 120 = 1764.
ScreenRect ToScreen(const Box& b) { return {b.x, H() - b.y - b.h, b.w, b.h}; }

Box CloseBox() {
  float dp = AdOverlay::Dp(), s = 40 * dp;
  return {W() - s - 12 * dp, 12 * dp, s, s};
}

// The collapse control of a collapsible strip: a tab at its top-right corner, inside it.
Box CollapseBox(const Box& strip) {
  float dp = AdOverlay::Dp(), w = 36 * dp, h = 26 * dp, m = 4 * dp;
  return {strip.x + strip.w - w - m, strip.y + m, w, h};
}

// The same flip as ToScreen, the other way round; converting there and back gives the same
// rectangle.
Box ToBox(const ScreenRect& r) { return {r.x, H() - r.y - r.height, r.width, r.height}; }

Box DialogPanel() {
  float w = W() * 0.86f, h = std::min(H() * 0.42f, 300 * AdOverlay::Dp());
  return {(W() - w) / 2, (H() - h) / 2, w, h};
}

// Two equal buttons with three margins (left, middle, right), Accept on the right. At dp 3 and a
// panel 928.8 wide: m = 48, so each button is (928.8 - 144) / 2 = 392.4 wide.
Box DialogButtonBox(bool accept) {
  Box p = DialogPanel();
  float dp = AdOverlay::Dp(), m = 16 * dp, bh = 48 * dp, bw = (p.w - 3 * m) / 2;
  return {accept ? p.x + 2 * m + bw : p.x + m, p.y + p.h - m - bh, bw, bh};
}

class Overlay : public Module {
 public:
  // Guards all the fields below. It is not recursive: code that holds it must call RectOf
  // directly, not the AdOverlay functions that lock it again.
  std::mutex mutex;
  std::optional<CardState> card;
  std::optional<DialogState> dialog;
  std::vector<StripState> strips;
  // True from a press the overlay took until that press is over, so the rest of it stays hidden
  // from the game even after the card or dialog has gone.
  bool holdUntilRelease = false;
  // Shared by cards and strips and not rewound by OnReset, so an old id does not match something
  // newer. Starts at 1 because 0 means "no card".
  int nextId = 1;
  std::vector<std::shared_ptr<Texture>> keep;  // the texts of the frame being drawn

  Overlay() { Runtime::Get().AddModule(this, -95); }

  // Right after the input layer's poll, so that the game's Update already sees the block.
  void InputPoll() override {
    // These locals carry the results out of the locked block. A callback may well call back into
    // AdOverlay, for example to show the next card, and would lock the mutex a second time if it
    // ran inside.
    std::function<void()> countdown;
    std::function<void(double)> closed;
    double shown = 0;
    std::function<void(bool)> answered;
    bool answer = false;
    std::function<void()> collapse;
    std::string clicked;

    bool pressed = Input::RawMouseButtonDown(0);
    Vector2 at{Input::mousePosition().x, Input::mousePosition().y};
    // A press that began before this frame is still on: held, or released in this frame (the
    // release is part of the press, and the game does not see it either).
    bool earlierPress = (Input::RawMouseButton(0) && !Input::RawMouseButtonDown(0)) || Input::RawMouseButtonUp(0);
    // Touches count as presses too, but a mouse press in the same frame wins, and of several new
    // touches the first one gives the position.
    for (const Touch& t : Input::RawTouches()) {
      if (t.phase != TouchPhase::Began) earlierPress = true;
      else if (!pressed) {
        pressed = true;
        at = t.position;
      }
    }
    {
      std::lock_guard lock(mutex);
      // For a press taken in frame 10 and released in frame 14, earlierPress is true in frames 11
      // to 14, so the hold ends in frame 15. A new press in that frame is then handled as usual.
      if (holdUntilRelease && !earlierPress) holdUntilRelease = false;
      double now = Time::realtimeDouble();
      // Checked before the close button: if the time runs out in the very frame of the closing
      // press, countdownDone is still taken and runs before `closed`.
      if (card && card->card.countdownSeconds > 0 && !card->countdownFired &&
          now - card->start >= card->card.countdownSeconds) {
        card->countdownFired = true;
        countdown = std::move(card->countdownDone);
      }
      if (pressed && card && ToScreen(CloseBox()).Contains(at.x, at.y)) {
        shown = now - card->start;
        closed = std::move(card->closed);
        card.reset();
        holdUntilRelease = true;
      } else if (pressed && dialog) {
        // A press beside both buttons changes nothing; the dialog stays and keeps the input
        // blocked.
        for (bool accept : {true, false})
          if (ToScreen(DialogButtonBox(accept)).Contains(at.x, at.y)) {
            answered = std::move(dialog->answered);
            answer = accept;
            dialog.reset();
            holdUntilRelease = true;
            break;
          }
      } else if (pressed && !card && !dialog) {
        // A strip takes the press that begins on it: nothing under it sees the press.
        for (const StripState& st : strips) {
          std::optional<ScreenRect> r = RectOf(st.id);
          if (!r || !r->Contains(at.x, at.y)) continue;
          holdUntilRelease = true;
          // The collapse callback is copied, not moved, because the strip stays in the list and
          // its control can be pressed again.
          if (st.strip.collapsible && ToScreen(CollapseBox(ToBox(*r))).Contains(at.x, at.y)) collapse = st.collapse;
          else clicked = st.strip.label;
          break;
        }
      }
      // Worked out anew on each poll. This is also what lifts the block after CloseCard,
      // AnswerDialog or OnReset, which do not touch it themselves.
      Input::SetBlocked(card || dialog || holdUntilRelease);
    }
    if (countdown) countdown();
    if (closed) closed(shown);
    if (answered) answered(answer);
    if (collapse) collapse();
    if (!clicked.empty()) LogInfo("[Ad stand-in] ad click on \"" + clicked + "\"");
  }

  // Drops everything without running the stored callbacks, so nobody hears that a card or dialog
  // went away.
  void OnReset() override {
    std::lock_guard lock(mutex);
    card.reset();
    dialog.reset();
    strips.clear();
    holdUntilRelease = false;
    keep.clear();
  }

  // Centred at `cx`; a text wider than `maxWidth` (default: most of the screen) is shrunk to fit.
  void Text(DrawList& list, const std::string& text, float px, Color color, float cx, float y, float maxWidth = 0) {
    if (text.empty()) return;
    auto tex = TextRasterizer::Render(text, std::max(8, static_cast<int>(px)), color);
    if (!tex) return;
    // The draw list gets only a raw pointer, so the texture is kept here until the next DrawAll
    // clears the list.
    keep.push_back(tex);
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    float limit = maxWidth > 0 ? maxWidth : W() * 0.9f;
    if (tw > limit) {
      // Height first, while tw is still the old width. A 400 x 40 text with limit 300 becomes 300
      // x 30, keeping its proportions.
      th *= limit / tw;
      tw = limit;
    }
    list.AddRect(cx - tw / 2, y, tw, th, Color::White(), tex.get());
  }

  // The four bars lie inside the box, so a border does not make it larger.
  void Frame(DrawList& list, const Box& b, float t, Color color) {
    list.AddRect(b.x, b.y, b.w, t, color);
    list.AddRect(b.x, b.y + b.h - t, b.w, t, color);
    list.AddRect(b.x, b.y, t, b.h, color);
    list.AddRect(b.x + b.w - t, b.y, t, b.h, color);
  }

  void DrawStrips(DrawList& list) {
    float dp = AdOverlay::Dp();
    for (const StripState& s : strips) {
      auto r = RectOf(s.id);
      if (!r) continue;
      Box b{r->x, H() - r->y - r->height, r->width, r->height};
      list.AddRect(b.x, b.y, b.w, b.h, Color{0.96f, 0.93f, 0.80f, 1});
      Frame(list, b, std::max(1.0f, dp), Color{0.55f, 0.50f, 0.35f, 1});
      list.AddRect(b.x + 4 * dp, b.y + 4 * dp, 22 * dp, 14 * dp, Color{0.95f, 0.70f, 0.15f, 1});
      Text(list, "Ad", 10 * dp, Color::Black(), b.x + 15 * dp, b.y + 4 * dp);
      // Low strips get smaller text: at 50 dp high the label is 14 dp, at 30 dp it is 12 dp. The
      // 1.2 below estimates the line height for centring.
      float px = std::min(14 * dp, b.h * 0.4f);
      // The 60 dp taken off the width leave 30 dp on each side, enough to clear the "Ad" badge,
      // which ends at 26 dp.
      Text(list, s.strip.label, px, Color{0.2f, 0.18f, 0.12f, 1}, b.x + b.w / 2, b.y + (b.h - px * 1.2f) / 2,
           b.w - 60 * dp);
      if (s.strip.collapsible) {
        // A chevron pointing down on a dark tab.
        Box c = CollapseBox(b);
        list.AddRect(c.x, c.y, c.w, c.h, Color{0.25f, 0.25f, 0.28f, 0.92f});
        Vector2 mid{c.x + c.w / 2, c.y + c.h * 0.68f};
        float arm = c.h * 0.32f, t = 2.5f * dp;
        list.AddLine({mid.x - arm * 1.2f, mid.y - arm}, mid, t, Color::White());
        list.AddLine({mid.x + arm * 1.2f, mid.y - arm}, mid, t, Color::White());
      }
    }
  }

  void DrawCard(DrawList& list) {
    float dp = AdOverlay::Dp(), w = W(), h = H();
    const AdCard& c = card->card;
    // The countdown alone makes a card rewarded; its format text only chooses between the other
    // two accent colours.
    bool rewarded = c.countdownSeconds > 0;
    list.AddRect(0, 0, w, h, Color{0.05f, 0.06f, 0.09f, 0.97f});
    Color accent = rewarded ? Color{0.55f, 0.36f, 0.85f, 1}
                 : c.format == "App open" ? Color{0.16f, 0.62f, 0.58f, 1}
                                          : Color{0.22f, 0.45f, 0.85f, 1};
    Box panel{w * 0.08f, h * 0.25f, w * 0.84f, h * 0.5f};
    list.AddRect(panel.x, panel.y, panel.w, panel.h, Color{0.13f, 0.15f, 0.20f, 1});
    list.AddRect(panel.x, panel.y, panel.w, 8 * dp, accent);
    float cx = w / 2, y = panel.y + 28 * dp;
    Text(list, "ADVERTISEMENT", 12 * dp, Color{0.65f, 0.67f, 0.72f, 1}, cx, y);
    // y builds up from line to line: the four texts start 28, 54, 102 and 134 dp below the panel's
    // top.
    Text(list, c.format, 28 * dp, Color::White(), cx, y += 26 * dp);
    Text(list, c.network.empty() ? "(no network)" : c.network, 18 * dp, accent, cx, y += 48 * dp);
    Text(list, "placement: " + (c.placement.empty() ? std::string("default") : c.placement), 14 * dp,
         Color{0.8f, 0.82f, 0.86f, 1}, cx, y += 32 * dp);
    if (rewarded) {
      double left = c.countdownSeconds - (Time::realtimeDouble() - card->start);
      // Rounded up, so 4.2 seconds left reads 5 and the text does not show 0 while time remains.
      std::string line = left > 0 ? Str("Reward in ", static_cast<int>(std::ceil(left)), " s  (closing now skips it)")
                                  : std::string("Reward earned - close when you like");
      Text(list, line, 15 * dp, left > 0 ? Color{1, 0.85f, 0.4f, 1} : Color{0.5f, 0.9f, 0.5f, 1}, cx,
           panel.y + panel.h - 60 * dp);
      // The elapsed share: with 7.5 of 30 seconds left the bar is 0.75 full.
      float frac = left > 0 ? static_cast<float>(1 - left / c.countdownSeconds) : 1.0f;
      Box bar{panel.x + 20 * dp, panel.y + panel.h - 28 * dp, panel.w - 40 * dp, 8 * dp};
      list.AddRect(bar.x, bar.y, bar.w, bar.h, Color{0.25f, 0.27f, 0.33f, 1});
      list.AddRect(bar.x, bar.y, bar.w * std::clamp(frac, 0.0f, 1.0f), bar.h, accent);
    }
    Box x = CloseBox();
    list.AddRect(x.x, x.y, x.w, x.h, Color{0.9f, 0.9f, 0.92f, 1});
    float m = x.w * 0.28f;
    list.AddLine({x.x + m, x.y + m}, {x.x + x.w - m, x.y + x.h - m}, 3 * dp, Color{0.1f, 0.1f, 0.12f, 1});
    list.AddLine({x.x + x.w - m, x.y + m}, {x.x + m, x.y + x.h - m}, 3 * dp, Color{0.1f, 0.1f, 0.12f, 1});
  }

  void DrawDialog(DrawList& list) {
    float dp = AdOverlay::Dp();
    list.AddRect(0, 0, W(), H(), Color{0, 0, 0, 0.6f});
    Box p = DialogPanel();
    list.AddRect(p.x, p.y, p.w, p.h, Color{0.97f, 0.97f, 0.98f, 1});
    Text(list, dialog->title, 20 * dp, Color{0.1f, 0.1f, 0.14f, 1}, p.x + p.w / 2, p.y + 20 * dp);
    float y = p.y + 60 * dp;
    size_t start = 0;
    const std::string& t = dialog->text;
    // Splits at newlines. An empty line draws nothing but still moves y down by 20 dp, which makes
    // blank lines work as spacing. With `<=`, a text ending in a newline runs once more on an
    // empty line and then breaks.
    while (start <= t.size()) {
      size_t nl = t.find('\n', start);
      std::string line = t.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      Text(list, line, 13 * dp, Color{0.25f, 0.26f, 0.3f, 1}, p.x + p.w / 2, y);
      y += 20 * dp;
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    for (bool accept : {false, true}) {
      Box b = DialogButtonBox(accept);
      list.AddRect(b.x, b.y, b.w, b.h, accept ? Color{0.2f, 0.6f, 0.3f, 1} : Color{0.8f, 0.81f, 0.84f, 1});
      Text(list, accept ? "Accept" : "Decline", 16 * dp, accept ? Color::White() : Color{0.15f, 0.15f, 0.18f, 1},
           b.x + b.w / 2, b.y + (b.h - 19 * dp) / 2);
    }
  }

  // Holds the lock for the whole drawing, so card and dialog cannot vanish between the check and
  // their use. The dialog comes last and covers a card shown at the same time.
  void DrawAll(DrawList& list) {
    std::lock_guard lock(mutex);
    keep.clear();
    DrawStrips(list);
    if (card) DrawCard(list);
    if (dialog) DrawDialog(list);
  }

  // Caller holds the lock.
  std::optional<ScreenRect> RectOf(int id) const {
    float dp = AdOverlay::Dp();
    // Space already used at the top [0] and bottom [1]. Strips on one edge stack inwards in the
    // order they were added: two bottom strips of 50 dp at dp 3 get y 0 and y 150. Removing the
    // first moves the second to the edge.
    float offset[2] = {0, 0};
    for (const StripState& s : strips) {
      // A width of 0 or less means the full screen width.
      float w = s.strip.widthDp > 0 ? s.strip.widthDp * dp : W();
      float h = s.strip.heightDp * dp;
      int e = s.strip.edge == StripEdge::Top ? 0 : 1;
      float y = e == 0 ? H() - offset[0] - h : offset[1];
      offset[e] += h;
      if (s.id == id) return ScreenRect{(W() - w) / 2, y, w, h};
    }
    return std::nullopt;
  }
};

// Created once, on first use, and not deleted here, since the runtime and the draw callback keep
// raw pointers to it.
Overlay& O() {
  static Overlay* o = [] {
    auto* m = new Overlay();
    // Above the UI (100), below toasts (900).
    Renderer::Get().AddOverlay(800, [m](DrawList& list) { m->DrawAll(list); });
    return m;
  }();
  return *o;
}
// Calls O() during static initialization, so the module and its draw callback are registered even
// if no AdOverlay function is called.
const bool kRegistered = (O(), true);

}  // namespace

// Pixels per dp, from a screen taken as 360 dp wide. The 9/16 limit keeps landscape sizes
// moderate: 1080 x 1920 gives 3, 1920 x 1080 gives 607.5 / 360 = 1.6875.
float AdOverlay::Dp() { return std::min(W(), H() * 9.0f / 16.0f) / 360.0f; }

// One card at a time: returns 0 if one is showing, and the new callbacks are then dropped without
// a call.
int AdOverlay::ShowCard(AdCard card, std::function<void(double)> closed, std::function<void()> countdownDone) {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  if (o.card) return 0;
  CardState s;
  s.id = o.nextId++;
  s.card = std::move(card);
  s.start = Time::realtimeDouble();
  s.closed = std::move(closed);
  s.countdownDone = std::move(countdownDone);
  o.card = std::move(s);
  // Blocks at once instead of waiting for the next InputPoll to do it.
  Input::SetBlocked(true);
  return o.card->id;
}

// The id must match, so a caller with an old id cannot close a later card. A countdown that has
// not fired is dropped with the card; only `closed` runs.
bool AdOverlay::CloseCard(int id) {
  Overlay& o = O();
  std::function<void(double)> closed;
  double shown = 0;
  {
    std::lock_guard lock(o.mutex);
    if (!o.card || o.card->id != id) return false;
    shown = Time::realtimeDouble() - o.card->start;
    closed = std::move(o.card->closed);
    o.card.reset();
  }
  if (closed) closed(shown);
  return true;
}

std::optional<AdCard> AdOverlay::Card() {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  if (!o.card) return std::nullopt;
  return o.card->card;
}

int AdOverlay::CardId() {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  return o.card ? o.card->id : 0;
}

// Pure geometry that reads no shared state, so it needs no lock and gives a result even when no
// card is showing.
ScreenRect AdOverlay::CloseButton() { return ToScreen(CloseBox()); }

int AdOverlay::AddStrip(AdStrip strip, std::function<void()> collapse) {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  int id = o.nextId++;
  o.strips.push_back({id, std::move(strip), std::move(collapse)});
  return id;
}

// Keeps the id, the place in the stack and the collapse callback. An unknown id changes nothing.
void AdOverlay::UpdateStrip(int id, AdStrip strip) {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  for (StripState& s : o.strips)
    if (s.id == id) s.strip = std::move(strip);
}

void AdOverlay::RemoveStrip(int id) {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  std::erase_if(o.strips, [id](const StripState& s) { return s.id == id; });
}

std::vector<AdStrip> AdOverlay::Strips() {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  std::vector<AdStrip> out;
  for (const StripState& s : o.strips) out.push_back(s.strip);
  return out;
}

// In the same order as Strips(), but under a separate lock, so the two lists match only if no
// strip is added or removed between the calls.
std::vector<int> AdOverlay::StripIds() {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  std::vector<int> out;
  for (const StripState& s : o.strips) out.push_back(s.id);
  return out;
}

std::optional<ScreenRect> AdOverlay::StripRect(int id) {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  return o.RectOf(id);
}

// Returns nullopt for an unknown id and for a strip that is not collapsible.
std::optional<ScreenRect> AdOverlay::CollapseControl(int id) {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  for (const StripState& s : o.strips)
    if (s.id == id && s.strip.collapsible)
      if (std::optional<ScreenRect> r = o.RectOf(id)) return ToScreen(CollapseBox(ToBox(*r)));
  return std::nullopt;
}

// A card does not prevent a dialog, but a second dialog is refused with false and its callback is
// not called.
bool AdOverlay::ShowDialog(std::string title, std::string text, std::function<void(bool)> answered) {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  if (o.dialog) return false;
  o.dialog = DialogState{std::move(title), std::move(text), std::move(answered)};
  Input::SetBlocked(true);
  return true;
}

bool AdOverlay::DialogShowing() {
  Overlay& o = O();
  std::lock_guard lock(o.mutex);
  return o.dialog.has_value();
}

ScreenRect AdOverlay::DialogButton(bool accept) { return ToScreen(DialogButtonBox(accept)); }

// Answers as a button press would, but sets no hold, since there is no press to swallow. The
// dialog is removed before the callback runs, so the callback can show another one.
bool AdOverlay::AnswerDialog(bool accept) {
  Overlay& o = O();
  std::function<void(bool)> answered;
  {
    std::lock_guard lock(o.mutex);
    if (!o.dialog) return false;
    answered = std::move(o.dialog->answered);
    o.dialog.reset();
  }
  if (answered) answered(accept);
  return true;
}

}  // namespace engine::sdk
