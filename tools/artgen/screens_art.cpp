#include "screens_art.h"

#include <cmath>

namespace artgen {

namespace {

constexpr float kPi = 3.14159265f;

// Greys of the tinted art: the image's colour multiplies them.
constexpr RGBA kEdgeGrey{0.42f, 0.42f, 0.42f, 1};
constexpr RGBA kFaceTop{0.97f, 0.97f, 0.97f, 1};
constexpr RGBA kFaceBottom{0.82f, 0.82f, 0.82f, 1};
constexpr RGBA kGloss{1, 1, 1, 0.38f};
constexpr RGBA kWhiteInk{1, 1, 1, 1};

constexpr RGBA kNavy{0.14f, 0.20f, 0.31f, 1};
constexpr RGBA kPanelShadow{0.08f, 0.12f, 0.22f, 0.30f};
constexpr RGBA kPanelRim{0.80f, 0.87f, 0.95f, 1};
constexpr RGBA kPanelTop{1, 1, 1, 1};
constexpr RGBA kPanelBottom{0.94f, 0.96f, 1.0f, 1};

constexpr RGBA kGreen{0.30f, 0.78f, 0.36f, 1};
constexpr RGBA kOffGrey{0.64f, 0.68f, 0.74f, 1};

constexpr RGBA kBand2{0.27f, 0.55f, 0.95f, 1};
constexpr RGBA kBand3{0.30f, 0.78f, 0.36f, 1};
constexpr RGBA kBand4{1.00f, 0.62f, 0.15f, 1};
constexpr RGBA kBand5{0.93f, 0.27f, 0.36f, 1};

constexpr RGBA kCoinEdge{0.78f, 0.50f, 0.05f, 1};
constexpr RGBA kCoinBody{1.00f, 0.78f, 0.18f, 1};
constexpr RGBA kCoinRing{0.90f, 0.60f, 0.07f, 1};
constexpr RGBA kCoinFace{1.00f, 0.85f, 0.32f, 1};
constexpr RGBA kCoinStar{0.92f, 0.64f, 0.10f, 1};
constexpr RGBA kArrowRed{0.93f, 0.25f, 0.22f, 1};

// `s` drawn `scale` times larger with its origin at (ox, oy).
Shape Placed(Shape s, float ox, float oy, float scale) {
  return [s = std::move(s), ox, oy, scale](float x, float y) { return s((x - ox) / scale, (y - oy) / scale); };
}

// A pressable button seen from the front: a dark rim, a lip below the face, a face with a soft
// gradient and a gloss on its upper part. `face` and `edge` colour it (grey when tinted later).
void PaintButton(Canvas& c, float w, float h, float lip, float r, RGBA faceTop, RGBA faceBottom, RGBA edge) {
  c.Fill(RoundRectShape(0, lip, w, h + lip, r), edge);
  c.Fill(RoundRectShape(0, 0, w, h, r), edge);
  c.Fill(RoundRectShape(5, 5, w - 5, h - 5, r - 5), Vertical(faceTop, faceBottom, 5, h - 5));
  c.Fill(RoundRectShape(14, 11, w - 14, h * 0.46f, std::max(4.0f, r - 14)), kGloss);
}

RGBA Darker(RGBA c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
RGBA Lighter(RGBA c, float k) { return Mix(c, {1, 1, 1, c.a}, k); }

// ---- Tinted pieces

Canvas ButtonSquare() {
  Canvas c(168, 182);
  PaintButton(c, 168, 168, 14, 42, kFaceTop, kFaceBottom, kEdgeGrey);
  return c;
}

Canvas ButtonWide() {
  Canvas c(600, 176);
  PaintButton(c, 600, 160, 16, 62, kFaceTop, kFaceBottom, kEdgeGrey);
  return c;
}

Canvas Pill() {
  Canvas c(440, 120);
  c.Fill(RoundRectShape(0, 0, 440, 120, 60), kWhiteInk);
  return c;
}

// ---- Panels: a white card with a soft rim and a shadow under it.

Canvas Panel(int w, int h) {
  Canvas c(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h), r = 56, drop = 18;
  c.Fill(RoundRectShape(6, drop, fw - 6, fh, r), kPanelShadow);
  c.Fill(RoundRectShape(0, 0, fw, fh - drop, r), kPanelRim);
  c.Fill(RoundRectShape(9, 9, fw - 9, fh - drop - 9, r - 9), Vertical(kPanelTop, kPanelBottom, 9, fh - drop - 9));
  return c;
}
Canvas PanelWin() { return Panel(900, 900); }
Canvas PanelLose() { return Panel(900, 820); }
Canvas PanelSettings() { return Panel(840, 680); }
Canvas PanelCheat() { return Panel(840, 760); }

Canvas InputBox() {
  Canvas c(600, 124);
  c.Fill(RoundRectShape(0, 0, 600, 124, 28), kPanelRim);
  c.Fill(RoundRectShape(6, 6, 594, 118, 22), kWhiteInk);
  return c;
}

// ---- Icons, drawn in a 112 x 112 box.

Shape GearShape() {
  Shape s = CircleShape(56, 56, 33);
  for (int i = 0; i < 8; i++) {
    const float a = i * kPi / 4, ca = std::cos(a), sa = std::sin(a);
    auto at = [&](float along, float across) {
      return std::pair<float, float>{56 + ca * along - sa * across, 56 + sa * along + ca * across};
    };
    s = Union(s, PolygonShape({at(24, -10), at(46, -8), at(46, 8), at(24, 10)}));
  }
  return Minus(s, CircleShape(56, 56, 14));
}

Shape ReplayShape() {
  // A ring open at the upper right, with an arrowhead at the open end pointing along the turn.
  Shape ring = [](float x, float y) {
    const float dx = x - 56, dy = y - 58, d = std::sqrt(dx * dx + dy * dy);
    if (d < 27 || d > 41) return false;
    const float a = std::atan2(dy, dx);  // y down: -pi/2 is up
    return !(a > -1.45f && a < -0.25f);
  };
  const float a = -1.45f, cx = 56 + 34 * std::cos(a), cy = 58 + 34 * std::sin(a);
  // The head points clockwise (on screen) at the ring's open end.
  const float tx = -std::sin(a), ty = std::cos(a);  // clockwise tangent with y down
  const float nx = std::cos(a), ny = std::sin(a);
  Shape head = PolygonShape({{cx + nx * 22, cy + ny * 22},
                             {cx - nx * 22, cy - ny * 22},
                             {cx + tx * 26, cy + ty * 26}});
  return Union(ring, head);
}

Shape SkipShape() {
  Shape s = PolygonShape({{18, 26}, {18, 86}, {54, 56}});
  s = Union(s, PolygonShape({{50, 26}, {50, 86}, {86, 56}}));
  return Union(s, RoundRectShape(84, 26, 97, 86, 4));
}

Shape HintShape() {
  Shape s = CircleShape(56, 44, 29);
  s = Union(s, PolygonShape({{38, 60}, {74, 60}, {68, 80}, {44, 80}}));
  s = Union(s, CapsuleShape(45, 87, 67, 87, 5));
  s = Union(s, CapsuleShape(49, 98, 63, 98, 4.5f));
  // The glint inside the glass.
  return Minus(s, CapsuleShape(42, 36, 48, 26, 4));
}

Shape ShopShape() {
  Shape body = RoundRectShape(20, 40, 92, 100, 12);
  Shape handle = Minus(RingShape(56, 42, 13, 21), RectShape(0, 42, 112, 112));
  Shape s = Union(body, handle);
  // Holes where the handle meets the bag.
  return Minus(s, Union(CircleShape(42, 54, 4.5f), CircleShape(70, 54, 4.5f)));
}

Shape VideoShape() {
  Shape s = RoundRectShape(8, 30, 76, 82, 12);
  return Union(s, PolygonShape({{72, 56}, {104, 34}, {104, 78}}));
}

Shape CloseShape() { return Union(CapsuleShape(30, 30, 82, 82, 11), CapsuleShape(82, 30, 30, 82, 11)); }

Shape SpeakerShape() {
  Shape s = RoundRectShape(16, 42, 40, 70, 4);
  return Union(s, PolygonShape({{36, 42}, {62, 20}, {62, 92}, {36, 70}}));
}

Shape SoundWaves() {
  auto arc = [](float r0, float r1) {
    return [r0, r1](float x, float y) {
      const float dx = x - 62, dy = y - 56, d = std::sqrt(dx * dx + dy * dy);
      return d >= r0 && d <= r1 && dx > 0 && std::fabs(dy) < dx * 1.2f;
    };
  };
  return Union(arc(14, 22), arc(29, 37));
}

Shape PhoneShape() {
  Shape body = RoundRectShape(38, 18, 74, 94, 9);
  Shape s = Minus(body, RoundRectShape(43, 28, 69, 78, 3));
  return Union(s, CircleShape(56, 86, 3.5f));
}

Shape PhoneShakes() {
  Shape s = CapsuleShape(27, 40, 27, 72, 4);
  s = Union(s, CapsuleShape(16, 48, 16, 64, 4));
  s = Union(s, CapsuleShape(85, 40, 85, 72, 4));
  return Union(s, CapsuleShape(96, 48, 96, 64, 4));
}

Canvas Icon(Shape s) {
  Canvas c(112, 112);
  c.Fill(s, kWhiteInk);
  return c;
}
Canvas IconSettings() { return Icon(GearShape()); }
Canvas IconReplay() { return Icon(ReplayShape()); }
Canvas IconSkip() { return Icon(SkipShape()); }
Canvas IconHint() { return Icon(HintShape()); }
Canvas IconShop() { return Icon(ShopShape()); }
Canvas IconVideo() { return Icon(VideoShape()); }
Canvas IconClose() { return Icon(CloseShape()); }

// ---- Switches: a whole button in its colour with its icon, one image per state.

Canvas Switch(RGBA colour, Shape icon) {
  Canvas c(180, 196);
  PaintButton(c, 180, 180, 16, 46, Lighter(colour, 0.12f), Darker(colour, 0.9f), Darker(colour, 0.55f));
  c.Fill(Placed(std::move(icon), 26, 22, 1.15f), kWhiteInk);
  return c;
}
// A slash across the icon's box marks the switch as off.
Shape Slashed(Shape s) { return Union(std::move(s), CapsuleShape(22, 92, 92, 20, 6)); }

Canvas SoundOn() { return Switch(kGreen, Union(SpeakerShape(), SoundWaves())); }
Canvas SoundOff() {
  return Switch(kOffGrey, Union(SpeakerShape(), Union(CapsuleShape(72, 44, 96, 68, 5), CapsuleShape(96, 44, 72, 68, 5))));
}
Canvas VibrateOn() { return Switch(kGreen, Union(PhoneShape(), PhoneShakes())); }
Canvas VibrateOff() { return Switch(kOffGrey, Slashed(PhoneShape())); }

// ---- The coin: a gold disc with a rim, an inner ring, a star and a shine.

Shape StarShape(float cx, float cy, float r0, float r1) {
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < 10; i++) {
    const float a = -kPi / 2 + i * kPi / 5, r = i % 2 ? r0 : r1;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return PolygonShape(pts);
}

Canvas Coin() {
  Canvas c(128, 128);
  c.Circle(64, 64, 62, kCoinEdge);
  c.Circle(64, 64, 56, kCoinBody);
  c.Ring(64, 64, 42, 48, kCoinRing);
  c.Circle(64, 64, 42, kCoinFace);
  c.Fill(StarShape(64, 66, 13, 28), kCoinStar);
  c.Fill(Minus(CircleShape(64, 64, 56), CircleShape(74, 74, 56)), RGBA{1, 1, 1, 0.35f});
  return c;
}

// ---- The multiplier arrow, pointing along +x; its tip is the right edge's middle.

Canvas Arrow() {
  Canvas c(168, 76);
  const std::vector<std::pair<float, float>> outer = {{4, 24}, {98, 24}, {98, 4}, {166, 38}, {98, 72}, {98, 52}, {4, 52}};
  const std::vector<std::pair<float, float>> inner = {{10, 30}, {104, 30}, {104, 14}, {152, 38}, {104, 62}, {104, 46}, {10, 46}};
  c.Fill(PolygonShape(outer), kNavy);
  c.Fill(PolygonShape(inner), Vertical(Lighter(kArrowRed, 0.2f), Darker(kArrowRed, 0.85f), 14, 62));
  return c;
}

// ---- The multiplier bands under the arrow's path: a curved strip in seven parts, 2 to 5 and back.
// Canvas x (-360 to 360) is pixel x - 360; canvas y is 530 - pixel y. The strip follows the arc
// of the arrow's tip (y 454 at x = +-300, 515 at x = 0), 22 units below it.

float ArcY(float x) {
  const float t = 1 - std::fabs(x) / 300;
  return 454 + 61 * (1 - (1 - t) * (1 - t) * (1 - t));
}

RGBA BandColour(float x) {
  const float a = std::fabs(x);
  if (a >= 240) return kBand2;
  if (a >= 170) return kBand3;
  if (a >= 85) return kBand4;
  return kBand5;
}

Canvas MultiplierBands() {
  Canvas c(720, 190);
  const float half = 39, gap = 22, end = 335;
  auto strip = [=](float margin) {
    return [=](float px, float py) {
      const float x = px - 360, y = 530 - py;
      const float cx = std::clamp(x, -(end - half), end - half);
      const float mid = ArcY(cx) - gap - half;
      if (std::fabs(x) <= end - half) return std::fabs(y - mid) <= half + margin;
      const float dx = x - cx, dy = y - mid;
      return dx * dx + dy * dy <= (half + margin) * (half + margin);
    };
  };
  c.Fill(strip(6), kNavy);
  c.Fill(strip(0), [](float px, float) { return BandColour(px - 360); });
  // White seams between the bands.
  for (float b : {-240.0f, -170.0f, -85.0f, 85.0f, 170.0f, 240.0f})
    c.Fill(Minus(strip(0), [b](float px, float) { return std::fabs(px - 360 - b) > 2.5f; }), kWhiteInk);
  return c;
}

}  // namespace

const std::vector<Art>& ScreensArt() {
  static const std::vector<Art> art = {
      {"ui_button_square", ButtonSquare}, {"ui_button_wide", ButtonWide},
      {"ui_pill", Pill},                  {"ui_panel_win", PanelWin},
      {"ui_panel_lose", PanelLose},       {"ui_panel_settings", PanelSettings},
      {"ui_panel_cheat", PanelCheat},     {"ui_input", InputBox},
      {"icon_settings", IconSettings},    {"icon_replay", IconReplay},
      {"icon_skip", IconSkip},            {"icon_hint", IconHint},
      {"icon_shop", IconShop},            {"icon_video", IconVideo},
      {"icon_close", IconClose},          {"switch_sound_on", SoundOn},
      {"switch_sound_off", SoundOff},     {"switch_vibrate_on", VibrateOn},
      {"switch_vibrate_off", VibrateOff}, {"coin", Coin},
      {"multiplier_arrow", Arrow},        {"multiplier_bands", MultiplierBands},
  };
  return art;
}

}  // namespace artgen
