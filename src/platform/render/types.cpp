/*
 * Brings in the runtime library's types and then the render library's through one entry point, so
 * a program that renders makes this single call instead of two.
 */
#include "platform/render/types.h"

#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/polygon_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/runtime/types.h"

namespace engine {

void RegisterRenderTypes() {
  RegisterRuntimeTypes();
  RegisterTypes<Camera, Drawable, LineRenderer, Material, MeshFilter, MeshRenderer, PolygonRenderer,
                SpriteRenderer>();
}

}  // namespace engine
