/*
 * Lists the fields that make up the Material record.
 */
#include "platform/render/material.h"

#include "platform/runtime/codecs.h"

namespace engine {
ENGINE_DEFINE_RECORD(Material, name, color, mainTexture)
}  // namespace engine
