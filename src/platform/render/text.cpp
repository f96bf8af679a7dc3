/*
 * Rasterises text into textures with SDL_ttf and measures it. One process-wide cache, locked by
 * each public call, holds the open fonts and the finished textures. Render looks for a texture
 * first, and otherwise gets a font from FontFor, draws in white, tints the pixels and stores the
 * result. Measure shares the fonts but caches nothing.
 */
#include "platform/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/render/texture.h"
#include "platform/runtime/log.h"

namespace engine {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Dropped whole when it grows past this: texts that change every frame must not pile up.
constexpr size_t kMaxCached = 512;

struct TextCache {
  std::mutex mutex;
  bool initTried = false;
  bool ready = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts;  // by size and bold
  std::map<std::tuple<std::string, int, uint32_t, bool>, std::shared_ptr<Texture>> textures;
};

TextCache& Cache() {
  static auto* c = new TextCache();  // never freed: fonts stay open for the process
  return *c;
}

// The caller must hold the cache's mutex. Fonts are opened at first use and kept. The library is
// started once, and if that fails each later call returns null.
TTF_Font* FontFor(TextCache& c, int size, bool bold) {
  if (!c.initTried) {
    c.initTried = true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
      LogError(std::string("Text: cannot start the font library: ") + TTF_GetError());
      return nullptr;
    }
    c.ready = true;
  }
  if (!c.ready) return nullptr;
  if (auto it = c.fonts.find({size, bold}); it != c.fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(bold ? kBoldFontPath : kFontPath, size);
  if (!f && bold) {
    // Without the bold face the regular one stands in, made bold by the font library.
    f = TTF_OpenFont(kFontPath, size);
    if (f) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  }
  if (!f) {
    if (c.fonts.empty()) LogError(std::string("Text: cannot open the font \"") + kFontPath + "\": " + TTF_GetError());
    // While no font has ever opened, a failure turns text off for good, which also keeps the log
    // to one line. Once some font is open, a failure costs only that call.
    c.ready = c.ready && !c.fonts.empty();
    return nullptr;
  }
  c.fonts[{size, bold}] = f;
  return f;
}

int ClampSize(int s) { return s < 1 ? 1 : (s > 512 ? 512 : s); }

}  // namespace

std::shared_ptr<Texture> TextRasterizer::Render(const std::string& text, int pixelSize, Color color, bool bold) {
  if (text.empty()) return nullptr;
  pixelSize = ClampSize(pixelSize);
  TextCache& c = Cache();
  std::lock_guard l(c.mutex);
  // The colour is keyed as packed bytes, so colours that round to the same bytes share a texture.
  auto key = std::make_tuple(text, pixelSize, PackColor(color), bold);
  if (auto it = c.textures.find(key); it != c.textures.end()) return it->second;
  TTF_Font* font = FontFor(c, pixelSize, bold);
  if (!font) return nullptr;
  // The wrap length of 0 below breaks lines at newlines only.
  SDL_Color col{255, 255, 255, 255};
  // Rendered in white and tinted per pixel below, so colour and alpha come out exact.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), col, 0);
  if (!s) {
    LogError(std::string("Text: cannot render text: ") + TTF_GetError());
    return nullptr;
  }
  // Fixes the byte order to red, green, blue, alpha, so byte 3 of each pixel is the glyph's
  // coverage.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  std::vector<uint32_t> px(static_cast<size_t>(rgba->w) * rgba->h);
  uint32_t tint = PackColor(color);
  uint32_t tr = tint & 0xff, tg = (tint >> 8) & 0xff, tb = (tint >> 16) & 0xff, ta = tint >> 24;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; y++) {
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; x++) {
      // Coverage times tint alpha: 128 * 128 / 255 gives 64. Transparent pixels keep the tint's
      // colour too, so smooth scaling brings no dark fringe to the edges.
      uint32_t a = row[x * 4 + 3] * ta / 255;
      px[static_cast<size_t>(y) * rgba->w + x] = tr | tg << 8 | tb << 16 | a << 24;
    }
  }
  SDL_UnlockSurface(rgba);
  auto tex = Texture::FromPixels(rgba->w, rgba->h, std::move(px));
  SDL_FreeSurface(rgba);
  tex->name = "text:" + text;
  // Callers still holding a dropped texture keep it alive through their shared pointer.
  if (c.textures.size() >= kMaxCached) c.textures.clear();
  c.textures[key] = tex;
  return tex;
}

Vector2 TextRasterizer::Measure(const std::string& text, int pixelSize, bool bold) {
  if (text.empty()) return {0, 0};
  TextCache& c = Cache();
  std::lock_guard l(c.mutex);
  TTF_Font* font = FontFor(c, ClampSize(pixelSize), bold);
  if (!font) return {0, 0};
  // Lines are measured one by one, as the wrapped renderer lays them out.
  int width = 0, lines = 0;
  size_t start = 0;
  // The comparison includes the end, so a trailing newline counts as an empty last line: "a\n" has
  // two lines.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    int w = 0, h = 0;
    // An empty line adds height but no width.
    if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
    width = std::max(width, w);
    lines++;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {static_cast<float>(width), static_cast<float>(lines * TTF_FontLineSkip(font))};
}

// Drops the textures only; open fonts stay.
void TextRasterizer::ClearCache() {
  TextCache& c = Cache();
  std::lock_guard l(c.mutex);
  c.textures.clear();
}

}  // namespace engine
