#pragma once
// How a surface is coloured: a tint and an optional texture. A plain record, so it can sit inline
// in a component's fields or be a data asset ("asset:Materials/Ink").
#include "platform/render/texture.h"

namespace engine {

struct Material {
  std::string name;
  Color color = Color::White();
  Asset<Texture> mainTexture;
  ENGINE_REFLECT(Material)
};

}  // namespace engine
