/*
 * Lays out the canvases, sends pointer events to components and draws the result. Layout flattens
 * the object trees into items_, back to front, with the masks' bounds in clips_. InputPoll lays
 * out and then handles pointers, and the overlay callback lays out again before drawing. Drawing
 * walks items_ forwards and Raycast walks it backwards, so what is drawn on top is hit first.
 * states_ carries each pointer's press and drag targets from one frame to the next.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "platform/ui/graphic.h"
#include "platform/ui/particles.h"
#include "platform/ui/widgets.h"

namespace engine {
namespace {

// A press must travel this far from where it began before it becomes a drag.
constexpr float kDragThreshold = 10;  // screen pixels
constexpr int kOverlayOrder = 100;

// Gives the nearest object, from go upwards, with an active component of type H. A press on a
// label inside a button thus reaches the button.
template <class H>
GameObject* FindUp(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return &t->gameObject();
  return nullptr;
}

template <class H, class F>
void Send(GameObject* go, F&& f) {
  if (!go || go->IsDestroyed()) return;
  // References are gathered first because a handler may destroy components or change the list;
  // each one is checked again just before its call.
  std::vector<Ref<Component>> comps;
  for (auto& c : go->components())
    if (dynamic_cast<H*>(c.get())) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) f(*dynamic_cast<H*>(c));
}

// Keeps a canvas over what the main camera sees, so that UI world positions are the game world's:
// an orthographic camera's view at z = 0, or a perspective camera's view where its centre line meets
// the z = 0 plane, facing the camera.
void PlaceAtCamera(Transform& root, float canvasHeight) {
  Camera* cam = Camera::main();
  if (!cam) return;
  Vector3 cp = cam->transform().position();
  Vector3 want;
  Quaternion rot = QuaternionIdentity();
  float unit;
  if (cam->orthographic) {
    want = {cp.x, cp.y, 0};
    // World units per canvas unit. orthographicSize is half the view height, so a size of 5 at
    // view scale 1 and a canvas height of 1000 give 0.01.
    unit = 2 * cam->orthographicSize * cam->viewScale() / canvasHeight;
  } else {
    Vector3 fwd = cam->transform().forward();
    // The camera has to be on the negative side of z = 0 and look towards it; otherwise the centre
    // line doesn't meet the plane ahead and the canvas stays where it is.
    if (fwd.z < 1e-3f || cp.z >= 0) return;
    // Distance along the centre line to the plane: from z = -8 with a forward z of 0.8 it is 10.
    float d = -cp.z / fwd.z;
    want = cp + fwd * d;
    rot = cam->transform().rotation();
    // The view is twice d times the tangent of half the angle high: 20 units at distance 10 and 90
    // degrees.
    unit = 2 * d * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad) * cam->viewScale() / canvasHeight;
  }
  // Written only on a change, so a still camera leaves the transform untouched.
  if (root.position() != want) root.SetPosition(want);
  if (root.localScale() != Vector3(unit)) root.SetLocalScale(Vector3(unit));
  if (root.localRotation() != rot) root.SetLocalRotation(rot);
}

Matrix3 LocalMatrix(const Transform& t) {
  Vector3 p = t.localPosition();
  Vector3 s = t.localScale();
  Quaternion q = t.localRotation();
  // The scaled and rotated x and y axes become the matrix columns with z dropped, so a turn about
  // x or y shows as a flatter element.
  Vector3 ax = q * Vector3(s.x, 0, 0);
  Vector3 ay = q * Vector3(0, s.y, 0);
  return Matrix3(Vector3(ax.x, ax.y, 0), Vector3(ay.x, ay.y, 0), Vector3(p.x, p.y, 1));
}

}  // namespace

UiSystem& UiSystem::Get() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static UiSystem* s = new UiSystem();
  return *s;
}

UiSystem::UiSystem() {
  // After the input layer's poll, so events see this frame's pointers.
  Runtime::Get().AddModule(this, 200);
  overlay_ = Renderer::Get().AddOverlay(kOverlayOrder, [this](DrawList& list) {
    // Laid out again because objects may have moved since InputPoll; the picture shows their
    // latest places.
    Layout();
    BuildDrawList(list);
  });
}

void UiSystem::SetPointerSource(std::function<UiPointerFrame()> source) { source_ = std::move(source); }

UiPointerFrame UiSystem::ReadPointers() const { return source_ ? source_() : ReadInputPointers(); }

void UiSystem::RegisterCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
  MarkDirty();
}

void UiSystem::UnregisterCanvas(Canvas* c) {
  std::erase(canvases_, c);
  MarkDirty();
}

void UiSystem::SetFocus(InputField* field) {
  // Only a field that loses the focus is deactivated; setting the same field again leaves it as it
  // is.
  if (focus_ && focus_.Get() != field) focus_->Deactivate();
  focus_ = field;
}

void UiSystem::OnReset() {
  canvases_.clear();
  items_.clear();
  clips_.clear();
  states_.clear();
  source_ = nullptr;
  focus_ = nullptr;
  // Matches no frame, so the next Raycast lays out afresh.
  laidOutFrame_ = -1;
}

// ---- Layout

void UiSystem::Layout() {
  items_.clear();
  clips_.clear();
  std::vector<Canvas*> order;
  for (Canvas* c : canvases_) {
    // A canvas inside another is reached by Visit as part of the outer tree; starting from it too
    // would list its graphics twice.
    bool nested = false;
    for (Transform* t = c->transform().parent(); t && !nested; t = t->parent())
      nested = t->gameObject().GetComponent<Canvas>() != nullptr;
    if (!nested && c->isActiveAndEnabled()) order.push_back(c);
  }
  // Stable, so canvases with equal sortingOrder keep the order in which they registered.
  std::stable_sort(order.begin(), order.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  Vector2 size = Canvas::CanvasSize();
  for (Canvas* c : order) {
    Transform& root = c->transform();
    if (c->renderMode == CanvasRenderMode::Camera && !root.parent()) PlaceAtCamera(root, size.y);
    auto* rt = c->GetComponent<RectTransform>();
    if (!rt) continue;
    rt->ForceSize(size);
    rt->SetCanvasMatrix(Matrix3(1));
    // Canvas space has its origin in the centre: a size of 1920 by 1080 runs from (-960, -540) to
    // (960, 540).
    Vector2 mn = -size * 0.5f, mx = size * 0.5f;
    float alpha = 1;
    bool blocks = true;
    if (auto* g = c->GetComponent<CanvasGroup>(); g && g->enabled()) {
      alpha = g->alpha;
      blocks = g->blocksRaycasts;
    }
    // The root's own graphics go in before its children and so lie behind them.
    for (auto& comp : c->gameObject().components())
      if (auto* gr = dynamic_cast<Graphic*>(comp.get()); gr && gr->isActiveAndEnabled())
        items_.push_back({gr, nullptr, rt, Matrix3(1), alpha, gr->raycastTarget && blocks, -1});
    for (Transform* ch : root.children()) Visit(*ch, Matrix3(1), mn, mx, alpha, blocks, -1);
  }
  laidOutFrame_ = Time::frameCount();
}

// Adds one object and then its children to items_. alpha, blocks and clip are passed by value, so
// what a group or mask changes reaches its descendants but not its siblings.
void UiSystem::Visit(Transform& t, const Matrix3& parent, Vector2 pmin, Vector2 pmax, float alpha, bool blocks,
                     int clip) {
  GameObject& go = t.gameObject();
  if (!go.activeSelf() || go.IsDestroyed()) return;
  // A first pass over the components settles alpha and blocking, so a CanvasGroup listed after a
  // Graphic still applies to it.
  RectTransform* rt = nullptr;
  bool mask = false;
  for (auto& comp : go.components()) {
    Component* c = comp.get();
    if (auto* r = dynamic_cast<RectTransform*>(c)) rt = r;
    else if (auto* g = dynamic_cast<CanvasGroup*>(c); g && g->enabled()) {
      // Nested groups multiply, 0.5 within 0.5 giving 0.25, while a group that blocks no raycasts
      // can't be overruled further down.
      alpha *= g->alpha;
      blocks = blocks && g->blocksRaycasts;
    } else if (dynamic_cast<RectMask*>(c) && c->enabled()) {
      mask = true;
    }
  }
  Vector2 mn(0), mx(0);
  if (rt) rt->LayoutFromParent(pmin, pmax);
  // Read after the layout step, so it takes in any move that step makes.
  Matrix3 m = parent * LocalMatrix(t);
  if (rt) {
    rt->SetCanvasMatrix(m);
    mn = rt->rectMin();
    mx = rt->rectMax();
  }
  for (auto& comp : go.components()) {
    Component* c = comp.get();
    if (auto* g = dynamic_cast<Graphic*>(c)) {
      if (g->isActiveAndEnabled() && rt) items_.push_back({g, nullptr, rt, m, alpha, g->raycastTarget && blocks, clip});
    } else if (auto* p = dynamic_cast<ParticleEmitter*>(c)) {
      // Particles are never hittable and, unlike graphics, are listed even without a rect.
      if (p->isActiveAndEnabled()) items_.push_back({nullptr, p, rt, m, alpha, false, clip});
    }
  }
  // A mask clips its children only; its own graphics keep the clip from above.
  int childClip = clip;
  if (mask && rt) {
    Vector2 corners[4] = {mn, {mx.x, mn.y}, mx, {mn.x, mx.y}};
    // Clips are upright boxes, so a rotated mask clips to the bounds of its four turned corners,
    // which are larger than the mask itself.
    Vector2 lo(1e30f), hi(-1e30f);
    for (Vector2 k : corners) {
      Vector3 q = m * Vector3(k, 1);
      lo = glm::min(lo, Vector2(q));
      hi = glm::max(hi, Vector2(q));
    }
    // Cut down to the enclosing clip. Masks that don't overlap leave min above max, which InClip
    // finds empty and drawing turns into a zero size.
    if (clip >= 0) {
      lo = glm::max(lo, clips_[clip].min);
      hi = glm::min(hi, clips_[clip].max);
    }
    clips_.push_back({lo, hi});
    childClip = static_cast<int>(clips_.size()) - 1;
  }
  for (Transform* ch : t.children()) Visit(*ch, m, mn, mx, alpha, blocks, childClip);
}

bool UiSystem::InClip(int clip, Vector2 p) const {
  if (clip < 0) return true;
  const Clip& c = clips_[clip];
  return p.x >= c.min.x && p.x <= c.max.x && p.y >= c.min.y && p.y <= c.max.y;
}

// ---- Pointer tests

GameObject* UiSystem::Raycast(Vector2 screen) {
  // Outside InputPoll, the layout already made this frame is reused.
  if (laidOutFrame_ != Time::frameCount()) Layout();
  Vector2 p = ScreenToCanvas(screen);
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!it->hittable || !InClip(it->clip, p)) continue;
    if (it->rect->ContainsCanvasPoint(p)) return &it->graphic->gameObject();
  }
  return nullptr;
}

bool UiSystem::IsPointerOverUI(int pointerId) {
  UiPointerFrame f = ReadPointers();
  // With touches there is no pointer -1, so a question about the mouse is answered for the first
  // finger.
  if (pointerId < 0 && f.touches && !f.pointers.empty()) pointerId = f.pointers.front().id;
  for (const UiPointer& p : f.pointers)
    if (p.id == pointerId) return Raycast(p.position) != nullptr;
  return false;
}

// ---- Events

void UiSystem::InputPoll() {
  Layout();
  ProcessPointers();
}

void UiSystem::ProcessPointers() {
  UiPointerFrame f = ReadPointers();
  // Pointers present in this frame are marked active again below; those left over have vanished.
  for (auto& [id, s] : states_) s.active = false;
  for (const UiPointer& p : f.pointers) {
    PointerState& s = states_[p.id];
    s.active = true;
    Pointer(p, s, f.touches);
  }
  // Pointers that went away without a release (a lost touch) end without a click.
  for (auto it = states_.begin(); it != states_.end();) {
    if (!it->second.active) {
      UiPointer gone;
      gone.id = it->first;
      gone.position = it->second.last;
      Release(gone, it->second, false);
      it = states_.erase(it);
    } else {
      ++it;
    }
  }
  if (f.scroll.x != 0 || f.scroll.y != 0) {
    Vector2 at(0);
    for (const UiPointer& p : f.pointers)
      if (p.id == -1) at = p.position;
    PointerEventData e;
    e.position = at;
    e.scrollDelta = f.scroll;
    // Searches upwards from what is under the pointer, so a wheel turn over a row reaches the list
    // that holds it.
    Send<IScrollHandler>(FindUp<IScrollHandler>(Raycast(at)), [&](IScrollHandler& h) { h.OnScroll(e); });
  }
  if (InputField* field = focus_.Get()) {
    if (!field->isActiveAndEnabled()) focus_ = nullptr;
    else {
      // Text goes in before the submit, so characters typed in the same frame as Return are part
      // of what is submitted.
      if (!f.typed.empty()) field->AppendText(f.typed);
      if (f.backspace) field->Backspace();
      if (f.submit) field->Submit();
    }
  }
}

void UiSystem::Pointer(const UiPointer& p, PointerState& s, bool /*touch*/) {
  PointerEventData e;
  e.pointerId = p.id;
  e.position = p.position;
  e.delta = p.position - s.last;
  if (p.down) {
    GameObject* hit = Raycast(p.position);
    // A press anywhere but on an input field takes the focus away.
    if (focus_ && (!hit || !FindUp<InputField>(hit))) SetFocus(nullptr);
    // The three targets can differ: on a button in a scroll list, press and click go to the button
    // and the drag goes to the list.
    s.press = FindUp<IPointerDownHandler>(hit);
    s.click = FindUp<IPointerClickHandler>(hit);
    s.drag = FindUp<IDragHandler>(hit);
    s.pressPosition = p.position;
    s.dragging = false;
    s.eligible = true;
    // last may be from an earlier press elsewhere, so the jump to this point isn't movement.
    e.delta = Vector2(0);
    e.pressPosition = p.position;
    e.pointerPress = s.press.Get();
    Send<IPointerDownHandler>(s.press.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  }
  e.pressPosition = s.pressPosition;
  if (p.pressed && !p.down && s.drag) {
    // Measured in a straight line from the press: from (100, 100) to (106, 108) is exactly 10 and
    // starts the drag.
    if (!s.dragging && glm::length(p.position - s.pressPosition) >= kDragThreshold) {
      s.dragging = true;
      e.dragging = true;
      Send<IBeginDragHandler>(s.drag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
      if (s.press.Get() != s.drag.Get()) {
        // A drag taken by a parent (a scroll list) cancels the press below it.
        Send<IPointerUpHandler>(s.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        s.press = nullptr;
        s.eligible = false;
      }
    }
    // Also runs in the frame where the drag begins, but with that frame's movement only; earlier
    // movement below the threshold isn't made up.
    if (s.dragging && (e.delta.x != 0 || e.delta.y != 0)) {
      e.dragging = true;
      Send<IDragHandler>(s.drag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
    }
  }
  s.last = p.position;
  // Press and release can fall in the same frame, so a quick tap still clicks.
  if (p.up) Release(p, s, true);
}

// Sends up, then click, then end of drag. The click needs the release to be over the same click
// handler as the press, so sliding off a button before letting go cancels it.
void UiSystem::Release(const UiPointer& p, PointerState& s, bool overClick) {
  PointerEventData e;
  e.pointerId = p.id;
  e.position = p.position;
  e.pressPosition = s.pressPosition;
  e.pointerPress = s.press.Get();
  e.dragging = s.dragging;
  Send<IPointerUpHandler>(s.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  if (overClick && s.eligible && s.click) {
    GameObject* under = FindUp<IPointerClickHandler>(Raycast(p.position));
    if (under == s.click.Get())
      Send<IPointerClickHandler>(under, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  }
  if (s.dragging) Send<IEndDragHandler>(s.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  // The mouse's state lives on between presses, so the targets are cleared to keep a later release
  // from reaching them.
  s.press = nullptr;
  s.click = nullptr;
  s.drag = nullptr;
  s.dragging = false;
  s.eligible = false;
}

// ---- Drawing

void UiSystem::BuildDrawList(DrawList& list) {
  float s = Canvas::ScaleFactor();
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // Moves the origin from the centre to the top left and turns y downwards. At scale 2 on 800 by
  // 600, canvas point (10, 20) lands on pixel (420, 260).
  Matrix3 toPixels(Vector3(s, 0, 0), Vector3(0, -s, 0), Vector3(w * 0.5f, h * 0.5f, 1));
  int current = -1;
  for (const Item& it : items_) {
    // Clips are already cut to their enclosing ones, so one at a time is enough, and neighbours
    // with the same clip share it.
    if (it.clip != current) {
      if (current >= 0) list.PopClip();
      current = it.clip;
      if (current >= 0) {
        const Clip& c = clips_[current];
        // Rounded outwards so that partly covered edge pixels are kept. As y is flipped, the top
        // comes from max.y and the bottom from min.y.
        int x0 = static_cast<int>(std::floor(w * 0.5f + c.min.x * s));
        int x1 = static_cast<int>(std::ceil(w * 0.5f + c.max.x * s));
        int y0 = static_cast<int>(std::floor(h * 0.5f - c.max.y * s));
        int y1 = static_cast<int>(std::ceil(h * 0.5f - c.min.y * s));
        list.PushClip({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
      }
    }
    UiDrawContext ctx;
    ctx.rect = it.rect;
    ctx.toPixels = toPixels * it.toCanvas;
    ctx.alpha = it.alpha;
    ctx.scale = s;
    if (it.graphic) it.graphic->Draw(ctx, list);
    else if (it.particles) it.particles->DrawUi(ctx, list);
  }
  // Closes the last clip, so pushes and pops balance.
  if (current >= 0) list.PopClip();
}

}  // namespace engine
