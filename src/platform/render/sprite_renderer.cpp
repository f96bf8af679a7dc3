/*
 * Draws one textured quad per call: corners are laid out around the pivot in local units, carried
 * to the world by the object's matrix, projected to pixels and added as two triangles.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(SpriteRenderer, engine::Drawable, sprite, color, flipX, flipY)

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> s, std::string path) {
  sprite.ptr = std::move(s);
  sprite.path = std::move(path);
}

void SpriteRenderer::Render(const RenderView& view, DrawList& list) {
  const Sprite* s = sprite.get();
  if (!s || !s->texture || s->rect.width <= 0 || s->rect.height <= 0) return;
  const Texture& tex = *s->texture;
  Vector2 size = s->worldSize();
  // A 200x100 rect at 100 pixels per unit with pivot (0.5, 0) spans x -1..1 and y 0..1.
  float x0 = -s->pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -s->pivot.y * size.y, y1 = y0 + size.y;
  const Vector2 topLeft = s->uvTopLeft(), bottomRight = s->uvBottomRight();
  float u0 = topLeft.x, u1 = bottomRight.x;
  float vTop = topLeft.y, vBottom = bottomRight.y;
  // Flips swap texture coordinates, not corners, so an off-centre pivot keeps its quad in place.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(vTop, vBottom);
  Matrix4 m = transform().localToWorldMatrix();
  const Vector3 local[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  const Vector2 uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
  DrawVertex v[4];
  for (int i = 0; i < 4; i++) {
    float depth;
    // One corner that fails to project drops the whole sprite; nothing has been added yet.
    if (!view.Project(Vector3(m * Vector4(local[i], 1)), v[i].position, depth)) return;
    v[i].color = color;
    v[i].uv = uv[i];
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  list.AddTriangles(&tex, v, 4, idx, 6);
}

}  // namespace engine
