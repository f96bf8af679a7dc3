// Writes the game's textures: clean flat shapes drawn with anti-aliased edges.
//   artgen OUT_DIR [CONTENT_DIR]   writes every texture as OUT_DIR/<name>.png (the shop's pictures are
//                                  drawn from the bike and skin table of CONTENT_DIR, default: content/)
//   artgen --compare DIR_A DIR_B   exit 0 when both folders hold the same PNGs with the same pixels
#include <SDL.h>
#include <SDL_image.h>

#include "canvas.h"
#include "screens_art.h"
#include "shop_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using artgen::Canvas;
using artgen::RGBA;

namespace {

constexpr RGBA kWhite{1, 1, 1, 1};
constexpr RGBA kInk{0.13f, 0.14f, 0.17f, 1};
constexpr RGBA kFlagRed{0.90f, 0.22f, 0.20f, 1};
constexpr RGBA kPole{0.62f, 0.64f, 0.68f, 1};
constexpr RGBA kDirt{0.55f, 0.38f, 0.24f, 1};
constexpr RGBA kDirtDark{0.47f, 0.31f, 0.19f, 1};
constexpr RGBA kInkEdge{0.47f, 0.50f, 0.60f, 1};

Canvas White() {
  Canvas c(32, 32);
  c.Rect(0, 0, 32, 32, kWhite);
  return c;
}

// White, so that a tint gives it any colour.
Canvas CircleArt() {
  Canvas c(64, 64);
  c.Circle(32, 32, 31, kWhite);
  return c;
}

// Finish flag: a pole with a chequered banner, the pole's foot at the bottom centre.
Canvas Flag() {
  Canvas c(64, 96);
  c.Capsule(14, 6, 14, 94, 2.5f, kPole);
  c.Circle(14, 5, 4, kFlagRed);
  const float x0 = 17, y0 = 8, cell = 9;
  for (int row = 0; row < 4; row++)
    for (int col = 0; col < 5; col++)
      c.Rect(x0 + col * cell, y0 + row * cell, x0 + (col + 1) * cell, y0 + (row + 1) * cell,
             (row + col) % 2 ? kInk : kWhite);
  return c;
}

// Tileable dirt: a base colour with darker pebbles placed on a wrapped grid.
Canvas Ground() {
  Canvas c(64, 64);
  c.Rect(0, 0, 64, 64, kDirt);
  const float pebbles[][3] = {{8, 10, 3}, {30, 6, 2}, {50, 18, 3.5f}, {18, 32, 2.5f}, {42, 40, 3},
                              {6, 52, 2}, {28, 56, 3}, {58, 58, 2.5f}, {60, 2, 2}};
  for (const auto& p : pebbles)
    for (int ox = -64; ox <= 64; ox += 64)
      for (int oy = -64; oy <= 64; oy += 64) c.Circle(p[0] + ox, p[1] + oy, p[2], kDirtDark);
  return c;
}

// Four squares of two greys, for showing texture coordinates.
Canvas Checker() {
  Canvas c(32, 32);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) c.Set(x, y, ((x < 16) != (y < 16)) ? RGBA{0.3f, 0.3f, 0.32f, 1} : RGBA{0.85f, 0.85f, 0.88f, 1});
  return c;
}

// A drawn stroke's ink: x runs along the stroke and repeats, y runs across it from edge to edge.
// A dark body with faint streaks along the stroke and a lighter rim, as wet ink on paper.
Canvas Ink() {
  Canvas c(64, 32);
  const float kTau = 6.2831853f;
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 64; x++) {
      float across = std::fabs((y + 0.5f) / 32 - 0.5f) * 2;  // 0 on the centre line, 1 at the edge
      float t = std::clamp((across - 0.45f) / 0.4f, 0.0f, 1.0f);
      float edge = t * t * (3 - 2 * t);
      float u = x / 64.0f;
      // Whole numbers of periods along x, so the texture tiles along the stroke.
      float streak = 0.06f * std::sin(kTau * (2 * u + 0.37f * y)) + 0.04f * std::sin(kTau * (5 * u + 0.11f * y * y));
      float shade = 1 + streak * (1 - 0.6f * edge);
      auto mix = [&](float a, float b) { return std::clamp((a + (b - a) * edge) * shade, 0.0f, 1.0f); };
      c.Set(x, y, RGBA{mix(kInk.r, kInkEdge.r), mix(kInk.g, kInkEdge.g), mix(kInk.b, kInkEdge.b), 1});
    }
  return c;
}

using artgen::Art;
const Art kArt[] = {{"white", White},   {"circle", CircleArt}, {"flag", Flag},
                    {"ground", Ground}, {"checker", Checker},  {"ink", Ink}};

bool Save(const Canvas& c, const fs::path& file) {
  std::vector<uint32_t> px = c.Pixels();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), c.width(), c.height(), 32, c.width() * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  bool ok = s && IMG_SavePNG(s, file.string().c_str()) == 0;
  if (s) SDL_FreeSurface(s);
  if (!ok) std::fprintf(stderr, "artgen: cannot write %s: %s\n", file.string().c_str(), SDL_GetError());
  return ok;
}

bool LoadPixels(const fs::path& file, int& w, int& h, std::vector<uint32_t>& px) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return false;
  w = s->w;
  h = s->h;
  px.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; y++)
    std::memcpy(&px[static_cast<size_t>(y) * w], static_cast<uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(w) * 4);
  SDL_FreeSurface(s);
  return true;
}

std::set<std::string> Pngs(const fs::path& dir) {
  std::set<std::string> out;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".png") out.insert(e.path().filename().string());
  return out;
}

int Compare(const fs::path& a, const fs::path& b) {
  auto na = Pngs(a), nb = Pngs(b);
  int bad = 0;
  for (const auto& n : na)
    if (!nb.count(n)) { std::fprintf(stderr, "artgen: %s only in %s\n", n.c_str(), a.string().c_str()); bad++; }
  for (const auto& n : nb)
    if (!na.count(n)) { std::fprintf(stderr, "artgen: %s only in %s\n", n.c_str(), b.string().c_str()); bad++; }
  for (const auto& n : na) {
    if (!nb.count(n)) continue;
    int wa, ha, wb, hb;
    std::vector<uint32_t> pa, pb;
    if (!LoadPixels(a / n, wa, ha, pa) || !LoadPixels(b / n, wb, hb, pb)) {
      std::fprintf(stderr, "artgen: cannot read %s\n", n.c_str());
      bad++;
    } else if (wa != wb || ha != hb || pa != pb) {
      std::fprintf(stderr, "artgen: %s differs\n", n.c_str());
      bad++;
    }
  }
  if (bad == 0) std::printf("artgen: %zu textures match\n", na.size());
  return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--compare") return Compare(argv[2], argv[3]);
  // A folder named like an option (--help) is a mistyped option, not a place to write every texture.
  const bool optionWord = argc > 1 && (argv[1][0] == '-' || (argc == 3 && argv[2][0] == '-'));
  if ((argc != 2 && argc != 3) || optionWord) {
    std::fprintf(stderr, "usage: artgen OUT_DIR [CONTENT_DIR] | artgen --compare DIR_A DIR_B\n");
    return 2;
  }
  fs::path out = argv[1];
  // The shop's pictures are drawn from the game's content (its skin table and its bike).
  const fs::path content = argc == 3 ? fs::path(argv[2]) : fs::path(INKBIKE_CONTENT_DIR);
  std::error_code ec;
  fs::create_directories(out, ec);
  for (const Art& a : kArt)
    if (!Save(a.make(), out / (std::string(a.name) + ".png"))) return 1;
  for (const Art& a : artgen::ScreensArt())
    if (!Save(a.make(), out / (std::string(a.name) + ".png"))) return 1;
  const std::vector<artgen::MadeArt> shop = artgen::ShopArt(content);
  if (shop.empty()) return 1;
  for (const artgen::MadeArt& a : shop)
    if (!Save(a.make(), out / (a.name + ".png"))) return 1;
  return 0;
}
