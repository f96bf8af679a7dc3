#include "platform/render/material.h"

namespace engine {
ENGINE_DEFINE_RECORD(Material, name, color, mainTexture)
}  // namespace engine
