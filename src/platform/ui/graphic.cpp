/*
 * Turns Image and Text elements into coloured, textured triangles in a DrawList. Each Draw fades
 * its colour by the context's alpha, stops early if nothing would show, and works in the element's
 * local space on the rect from the last layout. Points become pixels only when vertices are made,
 * through ToPixels. Whole images, straight fills and text share AddQuad, while radial fills build
 * their own fan. Text also keeps its rasterised texture between draws.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/render/text.h"
#include "platform/runtime/codecs.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Graphic, Component, color, raycastTarget)
ENGINE_DEFINE_COMPONENT(Image, Graphic, sprite, type, fillMethod, fillOrigin, fillAmount)
ENGINE_DEFINE_COMPONENT(Text, Graphic, text, fontSize, alignment, bold, shadowColor, shadowOffset)

namespace {

Color Faded(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

// The third coordinate of 1 makes the matrix's translation column count.
Vector2 ToPixels(const Matrix3& m, Vector2 p) {
  Vector3 q = m * Vector3(p, 1);
  return {q.x, q.y};
}

}  // namespace

// An existing RectTransform is kept with its settings; one is added only if missing.
void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Graphic::AddQuad(const UiDrawContext& ctx, DrawList& list, Vector2 mn, Vector2 mx, Color c,
                      const Texture* tex, Vector2 uv0, Vector2 uv1) {
  // Local y goes up; texture v goes down: the top edge (mx.y) takes uv0.y.
  DrawVertex v[4] = {
      {ToPixels(ctx.toPixels, {mn.x, mx.y}), c, {uv0.x, uv0.y}},
      {ToPixels(ctx.toPixels, {mx.x, mx.y}), c, {uv1.x, uv0.y}},
      {ToPixels(ctx.toPixels, {mx.x, mn.y}), c, {uv1.x, uv1.y}},
      {ToPixels(ctx.toPixels, {mn.x, mn.y}), c, {uv0.x, uv1.y}},
  };
  // Corners run clockwise from the top left; both triangles share the diagonal from top left to
  // bottom right.
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  list.AddTriangles(tex, v, 4, idx, 6);
}

// ---- Image

void Image::SetSprite(std::shared_ptr<Sprite> s) {
  sprite.ptr = std::move(s);
  // Reads sprite.ptr because `s` is empty after the move. A null sprite clears the path too.
  sprite.path = sprite.ptr ? sprite.ptr->name : "";
}

void Image::SetFillAmount(float f) { fillAmount = std::clamp(f, 0.0f, 1.0f); }

void Image::Draw(const UiDrawContext& ctx, DrawList& list) {
  Color c = Faded(color, ctx.alpha);
  if (c.a <= 0) return;
  Vector2 mn = ctx.rect->rectMin(), mx = ctx.rect->rectMax();
  const Texture* tex = nullptr;
  Vector2 uv0(0, 0), uv1(1, 1);
  if (Sprite* s = sprite.get(); s && s->texture) {
    tex = s->texture.get();
    uv0 = s->uvTopLeft();
    uv1 = s->uvBottomRight();
  }
  if (type != ImageType::Filled || fillAmount >= 1) {
    AddQuad(ctx, list, mn, mx, c, tex, uv0, uv1);
    return;
  }
  float f = std::clamp(fillAmount, 0.0f, 1.0f);
  if (f <= 0) return;
  if (fillMethod == FillMethod::Horizontal) {
    // Rect and texture are cut in the same proportion, so the picture is uncovered rather than
    // squeezed. For x from -50 to 50 and f = 0.25, origin 0 keeps -50 to -25 and any other origin
    // keeps 25 to 50.
    float cut = mn.x + (mx.x - mn.x) * f, ucut = uv0.x + (uv1.x - uv0.x) * f;
    if (fillOrigin == 0) AddQuad(ctx, list, mn, {cut, mx.y}, c, tex, uv0, {ucut, uv1.y});
    else {
      float cut2 = mx.x - (mx.x - mn.x) * f, u2 = uv1.x - (uv1.x - uv0.x) * f;
      AddQuad(ctx, list, {cut2, mn.y}, mx, c, tex, {u2, uv0.y}, uv1);
    }
    return;
  }
  if (fillMethod == FillMethod::Vertical) {
    if (fillOrigin == 0) {
      // Since v grows downwards, the bottom edge is uv1.y: with v from 0 to 1 and f = 0.25, the
      // lowest quarter shows v from 0.75 to 1.
      float cut = mn.y + (mx.y - mn.y) * f, vcut = uv1.y - (uv1.y - uv0.y) * f;
      AddQuad(ctx, list, mn, {mx.x, cut}, c, tex, {uv0.x, vcut}, uv1);
    } else {
      float cut = mx.y - (mx.y - mn.y) * f, vcut = uv0.y + (uv1.y - uv0.y) * f;
      AddQuad(ctx, list, {mn.x, cut}, mx, c, tex, uv0, {uv1.x, vcut});
    }
    return;
  }
  // Radial: a fan from the centre, clockwise from the top, out to the rect's edge.
  Vector2 centre = (mn + mx) * 0.5f, half = (mx - mn) * 0.5f;
  // Angle 0 points up because x takes the sine. k is the distance to whichever side is hit first:
  // with half = (50, 20) at 45 degrees it is about 28.3, giving an offset of (20, 20) on the top
  // side. Near-zero components are skipped to avoid dividing by them; both cannot be that small at
  // once.
  auto edge = [&](float angle) {
    Vector2 d(std::sin(angle), std::cos(angle));
    float k = 1e30f;
    if (std::fabs(d.x) > 1e-6f) k = std::min(k, half.x / std::fabs(d.x));
    if (std::fabs(d.y) > 1e-6f) k = std::min(k, half.y / std::fabs(d.y));
    return centre + d * k;
  };
  auto uvOf = [&](Vector2 p) {
    // The lower bound keeps a rect of zero size from dividing by zero.
    Vector2 t = (p - mn) / glm::max(mx - mn, Vector2(1e-6f));
    return Vector2(uv0.x + (uv1.x - uv0.x) * t.x, uv1.y - (uv1.y - uv0.y) * t.y);
  };
  const int kSteps = 64;
  // Steps scale with the fill: 0.25 gives 16, and 0.01 still gives 1.
  int steps = std::max(1, static_cast<int>(std::ceil(kSteps * f)));
  std::vector<DrawVertex> v;
  std::vector<int> idx;
  v.push_back({ToPixels(ctx.toPixels, centre), c, uvOf(centre)});
  // Vertex 0 is the centre and rim point i is stored at i + 1, so each triangle joins the centre
  // to rim vertices i and i + 1.
  for (int i = 0; i <= steps; i++) {
    float a = 6.2831853f * f * static_cast<float>(i) / steps;
    Vector2 p = edge(a);
    v.push_back({ToPixels(ctx.toPixels, p), c, uvOf(p)});
    if (i > 0) {
      idx.push_back(0);
      idx.push_back(i);
      idx.push_back(i + 1);
    }
  }
  list.AddTriangles(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// ---- Text

void Text::Draw(const UiDrawContext& ctx, DrawList& list) {
  Color c = Faded(color, ctx.alpha);
  if (c.a <= 0 || text.empty()) return;
  // Font size is in canvas units, so 40 at scale 0.5 is rasterised at 20 pixels. A new scale can
  // change px and so renew the cached texture.
  int px = std::max(1, static_cast<int>(std::lround(fontSize * ctx.scale)));
  if (!cached_ || cachedText_ != text || cachedPixels_ != px || cachedBold_ != bold) {
    // Rasterised in white once per text, size and face; the colour and alpha tint it when drawn.
    cached_ = TextRasterizer::Render(text, px, Color::White(), bold);
    cachedText_ = text;
    cachedPixels_ = px;
    cachedBold_ = bold;
  }
  if (!cached_) return;
  Vector2 size(cached_->width() / ctx.scale, cached_->height() / ctx.scale);  // canvas units
  Vector2 mn = ctx.rect->rectMin(), mx = ctx.rect->rectMax();
  int a = static_cast<int>(alignment);
  // Relies on the alignment values running left to right, then top to bottom: 5 gives column 2,
  // row 1, which is right and middle.
  int col = a % 3, row = a / 3;
  float x = col == 0 ? mn.x : col == 1 ? (mn.x + mx.x - size.x) * 0.5f : mx.x - size.x;
  // This is the text's top edge. In a rect from -50 to 50, middle text 20 high gets yTop = 10 and
  // spans -10 to 10.
  float yTop = row == 0 ? mx.y : row == 1 ? (mn.y + mx.y + size.y) * 0.5f : mn.y + size.y;
  if (shadowColor.a > 0) {
    Color sc = shadowColor;
    // The shadow fades with the text: 0.5 under a text alpha of 0.5 becomes 0.25. It is added
    // before the text so that the text comes on top.
    sc.a *= c.a;
    Vector2 o = shadowOffset;
    AddQuad(ctx, list, Vector2(x, yTop - size.y) + o, Vector2(x + size.x, yTop) + o, sc, cached_.get(), {0, 0}, {1, 1});
  }
  AddQuad(ctx, list, {x, yTop - size.y}, {x + size.x, yTop}, c, cached_.get(), {0, 0}, {1, 1});
}

}  // namespace engine
