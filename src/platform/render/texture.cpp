/*
 * Builds textures from raw pixels or PNG bytes and sprites that refer to a region of one. Asset
 * loading runs from file bytes through the signature check, SDL decoding and conversion to the
 * packed layout; a failure on the way is logged and gives nullptr. Each texture takes its id from
 * a shared atomic counter and reports that id to the release hook when destroyed.
 */
#include "platform/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/runtime/log.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};
std::atomic<void (*)(uint64_t)> g_releaseHook{nullptr};

uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;  // NaN too
  if (v >= 1) return 255;
  // Rounds to nearest: 0.5 gives 127.5, stored as 128.
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

bool HasPngSignature(const std::string& bytes) {
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return bytes.size() >= 8 && std::equal(sig, sig + 8, reinterpret_cast<const unsigned char*>(bytes.data()));
}
}  // namespace

uint32_t PackColor(const Color& c) { return PackRGBA(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }

Color UnpackColor(uint32_t p) {
  return {(p & 0xff) / 255.0f, ((p >> 8) & 0xff) / 255.0f, ((p >> 16) & 0xff) / 255.0f, ((p >> 24) & 0xff) / 255.0f};
}

Texture::Texture(int width, int height, std::vector<uint32_t> rgba)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(std::move(rgba)), id_(g_nextTextureId++) {
  // Makes the pixel count match the clamped size, which keeps GetPixel's index within the vector.
  pixels_.resize(static_cast<size_t>(width_) * height_, 0u);
}

Texture::~Texture() {
  // Runs on whichever thread drops the last reference, so the hook must cope with that; it gets
  // the id, not the dying texture.
  if (auto hook = g_releaseHook.load()) hook(id_);
}

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, std::vector<uint32_t> rgba) {
  return std::make_shared<Texture>(w, h, std::move(rgba));
}

uint32_t Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

std::shared_ptr<Texture> Texture::FromPng(const std::string& bytes, const std::string& what) {
  if (!HasPngSignature(bytes)) {
    LogError("Texture: \"" + what + "\" is not a PNG image");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands the stream to SDL_image, which closes it even when decoding fails. The stream
  // reads `bytes` in place, without a copy.
  SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  if (!loaded) {
    LogError("Texture: \"" + what + "\" could not be decoded: " + SDL_GetError());
    return nullptr;
  }
  // RGBA32 names the byte order R, G, B, A in memory on either endianness, so rows can be copied
  // unchanged.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    LogError("Texture: \"" + what + "\" could not be converted: " + SDL_GetError());
    return nullptr;
  }
  std::vector<uint32_t> px(static_cast<size_t>(rgba->w) * rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may exceed width * 4 through padding.
  for (int y = 0; y < rgba->h; y++)
    std::memcpy(&px[static_cast<size_t>(y) * rgba->w], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  auto tex = std::make_shared<Texture>(rgba->w, rgba->h, std::move(px));
  SDL_FreeSurface(rgba);
  tex->name = what;
  return tex;
}

Vector2 Sprite::uvTopLeft() const {
  if (!texture) return {0, 0};
  return {rect.x / texture->width(), rect.y / texture->height()};
}

Vector2 Sprite::uvBottomRight() const {
  if (!texture) return {1, 1};
  return {(rect.x + rect.width) / texture->width(), (rect.y + rect.height) / texture->height()};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  // Must come before the move below, which empties `texture`. Without a texture an empty rect
  // stays empty.
  if (texture && (rect.width <= 0 || rect.height <= 0))
    rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  // Zero, negative and NaN all fall back to 100, so worldSize never divides by zero.
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  if (s->texture) s->name = s->texture->name;
  return s;
}

std::shared_ptr<Texture> AssetTraits<Texture>::Load(const std::filesystem::path& file, const std::string& logical) {
  auto bytes = Resources::ReadFile(file);
  if (!bytes) {
    LogError("Texture: cannot read \"" + logical + "\"");
    return nullptr;
  }
  return Texture::FromPng(*bytes, logical);
}

std::shared_ptr<Sprite> AssetTraits<Sprite>::Load(const std::filesystem::path&, const std::string& logical) {
  auto tex = Resources::Load<Texture>(logical);
  if (!tex) return nullptr;
  // Default pivot and scale apply: a 512x256 image becomes 5.12 x 2.56 world units.
  auto s = Sprite::Create(tex);
  s->name = logical;
  return s;
}

namespace detail {
// One hook at a time: a later call replaces the earlier one, and nullptr turns notification off.
void SetTextureReleaseHook(void (*hook)(uint64_t id)) { g_releaseHook = hook; }
}  // namespace detail

}  // namespace engine
