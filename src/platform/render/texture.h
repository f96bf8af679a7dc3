#pragma once
// Images in memory and the sprites cut from them. Pixels are RGBA8 packed in a uint32 as
// R | G << 8 | B << 16 | A << 24 (bytes R, G, B, A in memory), rows top to bottom.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/content.h"
#include "platform/runtime/math.h"

namespace engine {

constexpr uint32_t PackRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}
// Colour channels are clamped to 0..1 and rounded.
uint32_t PackColor(const Color& c);
Color UnpackColor(uint32_t rgba);

class Texture {
 public:
  Texture(int width, int height, std::vector<uint32_t> rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Missing pixels are transparent, extra ones dropped; sizes below 1 become 1.
  static std::shared_ptr<Texture> FromPixels(int w, int h, std::vector<uint32_t> rgba);
  // Decodes PNG bytes; nullptr (and a log line naming `what`) when they are not a readable PNG.
  static std::shared_ptr<Texture> FromPng(const std::string& bytes, const std::string& what);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  // Top-left origin; outside the image reads as transparent.
  uint32_t GetPixel(int x, int y) const;
  // Unique for the life of the process: the backend keys its uploaded copies by it.
  uint64_t id() const { return id_; }
  std::string name;

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
  uint64_t id_;
};

// Rectangle in pixels (textures: top-left origin).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// A region of a texture placed in the world: `pivot` is the point of the rect (0..1, from its
// bottom-left corner, y up) that sits at the object's position; `pixelsPerUnit` texture pixels make
// one world unit.
class Sprite {
 public:
  std::shared_ptr<Texture> texture;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  std::string name;

  // The whole texture when `rect` is empty.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
  // Size in world units.
  Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
  // The rect's top-left and bottom-right corners as texture coordinates (0..1, v down); the whole
  // image without a texture.
  Vector2 uvTopLeft() const;
  Vector2 uvBottomRight() const;
};

template <>
struct AssetTraits<Texture> {
  static std::vector<std::string> Extensions() { return {".png"}; }
  static std::shared_ptr<Texture> Load(const std::filesystem::path& file, const std::string& logical);
};

// A sprite of the whole image at the path, pivot at its centre; its texture is the cached Texture of
// the same path.
template <>
struct AssetTraits<Sprite> {
  static std::vector<std::string> Extensions() { return {".png"}; }
  static std::shared_ptr<Sprite> Load(const std::filesystem::path& file, const std::string& logical);
};

namespace detail {
// Called with the id of every texture that goes away (any thread), so uploaded copies can be freed.
void SetTextureReleaseHook(void (*hook)(uint64_t id));
}  // namespace detail

}  // namespace engine
