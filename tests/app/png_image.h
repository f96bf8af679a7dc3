/*
 * Decodes an image file once, in the constructor, into a tightly packed pixel array that the
 * lookups then only read, and compares colours within a tolerance. A failed load leaves a 0 x 0
 * image, so callers test ok() before At(); Count() just returns 0 there. Alpha is stored but takes
 * no part in comparisons.
 */
#pragma once
// A PNG read back as RGBA pixels, for checking what a run drew.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace apptest {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// Colour of content files (0..1 per channel) as 0..255.
inline Rgb FromUnit(float r, float g, float b) {
  // Rounds to nearest rather than truncating: 0.5 gives 127.5, which becomes 128.
  return {static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
          static_cast<int>(std::lround(b * 255))};
}

// The limit holds per channel and is inclusive: with 6, 100 matches 106 but not 107.
inline bool Near(Rgb a, Rgb b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string Describe(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

class PngImage {
 public:
  explicit PngImage(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return;
    // Whatever the file's format, this gives 4 bytes per pixel, which the row copy below depends
    // on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return;
    w_ = s->w;
    h_ = s->h;
    px_.resize(static_cast<size_t>(w_) * h_);
    // Copied row by row because pitch may include padding that px_ does not have.
    for (int y = 0; y < h_; y++)
      std::memcpy(&px_[static_cast<size_t>(y) * w_], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                  static_cast<size_t>(w_) * 4);
    SDL_FreeSurface(s);
  }
  bool ok() const { return w_ > 0; }
  int width() const { return w_; }
  int height() const { return h_; }
  // Top-left origin.
  Rgb At(int x, int y) const {
    // No bounds check, so x and y must lie inside the image. Red is the low byte on a
    // little-endian machine: 0xFF336699 reads as (153,102,51).
    uint32_t p = px_[static_cast<size_t>(y) * w_ + x];
    return {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF)};
  }
  // Pixels near `c` in the rectangle [x0, x1) x [y0, y1), clipped to the image.
  int Count(int x0, int y0, int x1, int y1, Rgb c, int tolerance = 6) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(h_, y1); y++)
      for (int x = std::max(0, x0); x < std::min(w_, x1); x++)
        if (Near(At(x, y), c, tolerance)) n++;
    return n;
  }

 private:
  int w_ = 0, h_ = 0;
  std::vector<uint32_t> px_;
};

}  // namespace apptest
