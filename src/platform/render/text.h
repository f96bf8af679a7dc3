#pragma once
// Text rasterised to textures with the bundled DejaVu Sans (regular or bold), cached by text, size,
// colour and face.
#include <memory>
#include <string>

#include "platform/runtime/math.h"

namespace engine {

class Texture;

class TextRasterizer {
 public:
  // UTF-8 text, one line (a '\n' starts a new one). nullptr for empty text or when the font is
  // missing (logged once).
  static std::shared_ptr<Texture> Render(const std::string& text, int pixelSize, Color color, bool bold = false);
  // Width and height in pixels the text would take; (0, 0) for empty text or without the font.
  static Vector2 Measure(const std::string& text, int pixelSize, bool bold = false);
  static void ClearCache();
};

}  // namespace engine
