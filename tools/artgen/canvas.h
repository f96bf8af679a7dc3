#pragma once
// The painting surface of the art generators: straight (not premultiplied) colour, "over" blending,
// anti-aliased edges from 4x4 samples per pixel, and the shapes the textures are made of.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace artgen {

struct RGBA {
  float r, g, b, a;
};

// Where a shape is: true inside. Coordinates are pixels, origin at the top-left, y down.
using Shape = std::function<bool(float, float)>;

inline Shape CircleShape(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
inline Shape RingShape(float cx, float cy, float r0, float r1) {
  return [=](float x, float y) {
    float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d <= r1 * r1 && d >= r0 * r0;
  };
}
inline Shape RectShape(float x0, float y0, float x1, float y1) {
  return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
// A segment with round ends.
inline Shape CapsuleShape(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    float dx = bx - ax, dy = by - ay;
    float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    float px = ax + t * dx - x, py = ay + t * dy - y;
    return px * px + py * py <= r * r;
  };
}
// A rectangle whose corners are quarter circles of radius r.
inline Shape RoundRectShape(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}
// A closed polygon, even-odd rule.
inline Shape PolygonShape(std::vector<std::pair<float, float>> pts) {
  return [pts = std::move(pts)](float x, float y) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      auto [xi, yi] = pts[i];
      auto [xj, yj] = pts[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
}
inline Shape Union(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) || b(x, y); };
}
inline Shape Minus(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

inline RGBA Mix(RGBA a, RGBA b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Top-to-bottom gradient between two colours over [y0, y1].
inline std::function<RGBA(float, float)> Vertical(RGBA top, RGBA bottom, float y0, float y1) {
  return [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

// A canvas in straight (not premultiplied) colour, painted with "over" blending.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, RGBA{0, 0, 0, 0}) {}
  int width() const { return w_; }
  int height() const { return h_; }

  // Paints where inside(x, y) holds, with coverage from 4x4 samples per pixel.
  void Fill(const Shape& inside, RGBA c) {
    Fill(inside, [c](float, float) { return c; });
  }
  // The same in the colour that shade gives at each pixel's centre.
  void Fill(const Shape& inside, const std::function<RGBA(float, float)>& shade) {
    for (int y = 0; y < h_; y++)
      for (int x = 0; x < w_; x++) {
        int hits = 0;
        for (int sy = 0; sy < 4; sy++)
          for (int sx = 0; sx < 4; sx++)
            if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) hits++;
        if (hits) Over(x, y, shade(x + 0.5f, y + 0.5f), hits / 16.0f);
      }
  }
  void Circle(float cx, float cy, float r, RGBA c) { Fill(CircleShape(cx, cy, r), c); }
  void Ring(float cx, float cy, float r0, float r1, RGBA c) { Fill(RingShape(cx, cy, r0, r1), c); }
  void Rect(float x0, float y0, float x1, float y1, RGBA c) { Fill(RectShape(x0, y0, x1, y1), c); }
  void Capsule(float ax, float ay, float bx, float by, float r, RGBA c) { Fill(CapsuleShape(ax, ay, bx, by, r), c); }
  void Set(int x, int y, RGBA c) { px_[static_cast<size_t>(y) * w_ + x] = c; }

  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out(px_.size());
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (size_t i = 0; i < px_.size(); i++) {
      const RGBA& p = px_[i];
      // Fully transparent pixels carry no colour, so the files stay small and exact.
      out[i] = p.a <= 0 ? 0 : byte(p.r) | byte(p.g) << 8 | byte(p.b) << 16 | byte(p.a) << 24;
    }
    return out;
  }

 private:
  void Over(int x, int y, RGBA c, float coverage) {
    RGBA& d = px_[static_cast<size_t>(y) * w_ + x];
    float sa = c.a * coverage;
    float oa = sa + d.a * (1 - sa);
    if (oa <= 0) return;
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
  }
  int w_, h_;
  std::vector<RGBA> px_;
};

// One texture: its file name (without ".png") and how it is painted.
struct Art {
  const char* name;
  Canvas (*make)();
};

}  // namespace artgen
