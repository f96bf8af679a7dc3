/*
 * Owns the SDL target and turns the registered drawables into frames. BuildFrame fills the draw
 * list camera by camera, then adds debug lines and overlays, and Flush converts that list and
 * sends it to SDL. Textures are uploaded at first use and cached by id. Destroyed textures only
 * queue their id, and the next Flush frees the SDL copies. The list stays intact after a frame, so
 * Flush can repeat it when a window's pixels are read back.
 */
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/render/camera.h"
#include "platform/render/debug_draw.h"
#include "platform/render/drawable.h"
#include "platform/render/texture.h"
#include "platform/runtime/log.h"
#include "platform/runtime/time.h"

namespace engine {

namespace {

// Ids of textures gone since the last frame; textures may die on any thread and after the renderer.
struct ReleasedTextures {
  std::mutex mutex;
  std::vector<uint64_t> ids;
};
ReleasedTextures& Released() {
  static auto* r = new ReleasedTextures();  // never freed: outlives every texture
  return *r;
}
// Only notes the id: SDL's render calls belong on the drawing thread, and this may run on another.
void OnTextureReleased(uint64_t id) {
  ReleasedTextures& r = Released();
  std::lock_guard l(r.mutex);
  r.ids.push_back(id);
}

// Rounds 0..1 to 0..255, so 0.5 gives 128. The negated test also sends NaN to 0.
uint8_t Byte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

// Everything tied to one open target: a renderer with either a window or a surface. A half-built
// one is cleaned up by the same destructor when opening fails.
struct Renderer::Backend {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // offscreen target
  // Set only when this backend started SDL video, so video started elsewhere is left running.
  bool ownsVideo = false;
  // Keyed by id, not address, since a new texture may be allocated where a dead one was. Failed
  // uploads are not stored.
  std::unordered_map<uint64_t, SDL_Texture*> textures;
  std::vector<SDL_Vertex> vertices;
  Color clear = Color::Black();
  // Limits the log to one drawing failure per opened target, instead of one per command and frame.
  bool geometryErrorLogged = false;

  // The order matters: destroying an SDL renderer also frees its textures, so they go first, and
  // the renderer goes before the window or surface it draws to.
  ~Backend() {
    for (auto& [id, t] : textures) SDL_DestroyTexture(t);
    textures.clear();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Swaps the queue out under the lock, so threads releasing textures do not wait for SDL. Ids
  // that were never uploaded here are skipped.
  void FreeReleased() {
    std::vector<uint64_t> ids;
    {
      ReleasedTextures& r = Released();
      std::lock_guard l(r.mutex);
      ids.swap(r.ids);
    }
    for (uint64_t id : ids)
      if (auto it = textures.find(id); it != textures.end()) {
        SDL_DestroyTexture(it->second);
        textures.erase(it);
      }
  }

  // Returns the SDL copy of a texture, made on first use. Pixels are sent once per id, so later
  // changes to them would not show. After a failure the next command using the texture tries
  // again.
  SDL_Texture* Upload(const Texture& t) {
    if (auto it = textures.find(t.id()); it != textures.end()) return it->second;
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
    if (!tex) {
      LogError(std::string("Renderer: cannot create a texture: ") + SDL_GetError());
      return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, t.pixels().data(), t.width() * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    textures[t.id()] = tex;
    return tex;
  }
};

Renderer& Renderer::Get() {
  // Never destroyed: drawables still alive at exit unregister from it.
  static Renderer* r = new Renderer();
  return *r;
}

Renderer::Renderer() {
  detail::SetTextureReleaseHook(&OnTextureReleased);
  // Late in the frame's module order: others prepare what is drawn first.
  Runtime::Get().AddModule(this, 100);
}

Renderer::~Renderer() { backend_.reset(); }

bool Renderer::IsOpen() const { return backend_ && backend_->renderer; }
bool Renderer::isWindow() const { return backend_ && backend_->window; }

bool Renderer::OpenWindow(int w, int h, const std::string& title) {
  // The old target goes first, so a failed open leaves nothing open.
  Close();
  auto b = std::make_unique<Backend>();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      LogError(std::string("Renderer: cannot start video: ") + SDL_GetError());
      return false;
    }
    b->ownsVideo = true;
  }
  b->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, w),
                               std::max(1, h), SDL_WINDOW_RESIZABLE);
  if (!b->window) {
    LogError(std::string("Renderer: cannot open a window: ") + SDL_GetError());
    return false;
  }
  b->renderer = SDL_CreateRenderer(b->window, -1, SDL_RENDERER_ACCELERATED);
  if (!b->renderer) b->renderer = SDL_CreateRenderer(b->window, -1, SDL_RENDERER_SOFTWARE);
  if (!b->renderer) {
    LogError(std::string("Renderer: cannot create a renderer: ") + SDL_GetError());
    return false;
  }
  SDL_SetRenderDrawBlendMode(b->renderer, SDL_BLENDMODE_BLEND);
  SDL_GetRendererOutputSize(b->renderer, &width_, &height_);
  // Installed only once complete; the early returns above destroy the partial backend.
  backend_ = std::move(b);
  framesDrawn_ = 0;
  return true;
}

bool Renderer::OpenOffscreen(int w, int h) {
  Close();
  auto b = std::make_unique<Backend>();
  b->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGBA32);
  if (!b->surface) {
    LogError(std::string("Renderer: cannot create an offscreen surface: ") + SDL_GetError());
    return false;
  }
  // Draws straight into the surface's memory, which is why ReadBack and ReadPixel can read the
  // surface itself. The surface must outlive this renderer.
  b->renderer = SDL_CreateSoftwareRenderer(b->surface);
  if (!b->renderer) {
    LogError(std::string("Renderer: cannot create a software renderer: ") + SDL_GetError());
    return false;
  }
  SDL_SetRenderDrawBlendMode(b->renderer, SDL_BLENDMODE_BLEND);
  width_ = b->surface->w;
  height_ = b->surface->h;
  backend_ = std::move(b);
  framesDrawn_ = 0;
  return true;
}

// Overlays and drawables stay registered, so a target opened later shows them again.
void Renderer::Close() {
  backend_.reset();
  list_.Clear();
  width_ = height_ = 0;
}

int Renderer::AddOverlay(int order, std::function<void(DrawList&)> draw) {
  int id = nextOverlay_++;
  overlays_.push_back({id, order, std::move(draw)});
  // A stable sort after appending keeps equal orders in the order they were added.
  std::stable_sort(overlays_.begin(), overlays_.end(), [](const Overlay& a, const Overlay& b) {
    return a.order < b.order;
  });
  return id;
}

void Renderer::RemoveOverlay(int id) {
  std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

// The list keeps a bare pointer, so a drawable must unregister before it dies. Registering twice
// does nothing, but registering again after Unregister gives a new, higher number and so a later
// place among equals.
void Renderer::Register(Drawable* d) {
  if (d->registered_) return;
  static uint64_t counter = 0;
  d->registered_ = true;
  d->registration_ = ++counter;
  drawables_.push_back(d);
}

void Renderer::Unregister(Drawable* d) {
  if (!d->registered_) return;
  d->registered_ = false;
  std::erase(drawables_, d);
}

// Needs an open backend, which RenderNow checks. It makes no SDL draw calls; the result is list_
// and the clear colour.
void Renderer::BuildFrame() {
  list_.Clear();
  std::vector<Camera*> cameras = Camera::allCameras();
  // Only the first camera's background is used; later cameras draw over the earlier ones without
  // clearing.
  backend_->clear = cameras.empty() ? Color::Black() : cameras.front()->backgroundColor;

  struct Item {
    Drawable* d;
    float depth;
  };
  std::vector<Item> items;
  items.reserve(drawables_.size());
  for (Camera* cam : cameras) {
    RenderView view;
    view.camera = cam;
    view.worldToCamera = cam->worldToCameraMatrix();
    view.width = width_;
    view.height = height_;
    items.clear();
    for (Drawable* d : drawables_) {
      const GameObject& go = d->gameObject();
      if (!d->isActiveAndEnabled() || go.IsDestroyed()) continue;
      // The layer number picks a bit of the mask: an object on layer 0 passes a mask of 1 but not
      // 2. The cast keeps the shift free of sign bits.
      if (!((static_cast<unsigned>(cam->cullingMask) >> (go.layer & (kLayerCount - 1))) & 1u)) continue;
      items.push_back({d, view.Depth(d->SortPoint())});
    }
    // Nothing here tests depth per pixel, so order decides what covers what. Within one layer and
    // order the farther item comes first: depth 5 is drawn before depth 2. Equal depths fall back
    // to registration, which keeps the order steady from frame to frame.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.d->sortingLayer != b.d->sortingLayer) return a.d->sortingLayer < b.d->sortingLayer;
      if (a.d->sortingOrder != b.d->sortingOrder) return a.d->sortingOrder < b.d->sortingOrder;
      if (a.depth != b.depth) return a.depth > b.depth;
      return a.d->registration() < b.d->registration();
    });
    for (const Item& it : items) it.d->Render(view, list_);
  }

  // Debug lines are seen through the main camera only, above the drawables of all cameras. A
  // segment is dropped whole when either end cannot be projected.
  if (Camera* cam = Camera::main(); cam && !DebugDraw::segments().empty()) {
    RenderView view{cam, cam->worldToCameraMatrix(), width_, height_};
    for (const auto& s : DebugDraw::segments()) {
      Vector2 a, b;
      float da, db;
      if (view.Project(s.a, a, da) && view.Project(s.b, b, db)) list_.AddLine(a, b, 2, s.color);
    }
  }

  // Copied: an overlay may add or remove overlays while drawing.
  std::vector<Overlay> overlays = overlays_;
  for (const Overlay& o : overlays)
    if (o.draw) o.draw(list_);
}

// Needs an open backend and leaves list_ unchanged, so calling it twice draws the same picture.
void Renderer::Flush() {
  Backend& b = *backend_;
  b.FreeReleased();
  SDL_Renderer* r = b.renderer;
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, Byte(b.clear.r), Byte(b.clear.g), Byte(b.clear.b), 255);
  SDL_RenderClear(r);

  const auto& src = list_.vertices();
  // Kept parallel to the source list, so a command's firstVertex is valid in both arrays.
  b.vertices.resize(src.size());
  for (const DrawCommand& c : list_.commands()) {
    // The backend refuses a whole batch over one coordinate outside 0..1, or any on a solid one.
    for (int i = c.firstVertex; i < c.firstVertex + c.vertexCount; i++) {
      const DrawVertex& v = src[i];
      SDL_Vertex& o = b.vertices[i];
      o.position = {v.position.x, v.position.y};
      o.color = {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
      o.tex_coord = c.texture ? SDL_FPoint{std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)}
                              : SDL_FPoint{0, 0};
    }
  }
  // Indices count from their command's first vertex, because the vertex pointer passed to SDL is
  // moved there too.
  const int* indices = list_.indices().data();
  for (const DrawCommand& c : list_.commands()) {
    if (c.indexCount <= 0) continue;
    if (c.clipped) {
      if (c.clip.width <= 0 || c.clip.height <= 0) continue;
      SDL_Rect rect{c.clip.x, c.clip.y, c.clip.width, c.clip.height};
      SDL_RenderSetClipRect(r, &rect);
    } else {
      SDL_RenderSetClipRect(r, nullptr);
    }
    SDL_Texture* tex = c.texture ? b.Upload(*c.texture) : nullptr;
    // A failed upload skips the command; drawn without its texture, it would show as a solid
    // shape.
    if (c.texture && !tex) continue;
    if (SDL_RenderGeometry(r, tex, b.vertices.data() + c.firstVertex, c.vertexCount, indices + c.firstIndex,
                           c.indexCount) != 0 &&
        !b.geometryErrorLogged) {
      b.geometryErrorLogged = true;
      LogError(std::string("Renderer: drawing triangles failed: ") + SDL_GetError());
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
  // Commands are batched until flushed; the offscreen surface is read directly afterwards.
  SDL_RenderFlush(r);
}

void Renderer::RenderNow() {
  if (!IsOpen()) return;
  if (backend_->window) {
    // Asked again each frame because the window can be resized. A failed query or an empty size
    // keeps the last usable one, and the cameras are given the new size in BuildFrame.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(backend_->renderer, &w, &h) == 0 && w > 0 && h > 0) {
      width_ = w;
      height_ = h;
    }
  }
  BuildFrame();
  Flush();
  if (backend_->window) SDL_RenderPresent(backend_->renderer);
  framesDrawn_++;
}

void Renderer::Draw() {
  if (!IsOpen()) return;
  RenderNow();
  // The comparison catches skipped frames: asked for frame 10, with 12 the first one drawn after
  // it, the shot is taken at 12. The path is cleared even when saving fails, so there is one
  // attempt; an empty path means no request.
  if (!pendingShot_.empty() && Time::frameCount() >= pendingShotFrame_) {
    SaveScreenshot(pendingShot_);
    pendingShot_.clear();
  }
}

// Debug segments last one frame, so a lasting line has to be added again each frame.
void Renderer::EndOfFrame() { DebugDraw::Clear(); }
void Renderer::OnReset() { DebugDraw::Clear(); }

// Holds one request; a new one replaces one still waiting.
void Renderer::RequestScreenshot(const std::string& path, int64_t frame) {
  pendingShot_ = path;
  pendingShotFrame_ = frame;
}

// Fills rgba with width_ * height_ pixels, top row first. Before any frame was drawn, a window
// yields just the clear colour.
bool Renderer::ReadBack(std::vector<uint32_t>& rgba) {
  if (!IsOpen()) return false;
  rgba.assign(static_cast<size_t>(width_) * height_, 0u);
  Backend& b = *backend_;
  if (b.surface) {
    SDL_LockSurface(b.surface);
    // Copied row by row, since a surface's pitch may be larger than width * 4.
    for (int y = 0; y < height_; y++)
      std::memcpy(&rgba[static_cast<size_t>(y) * width_], static_cast<const uint8_t*>(b.surface->pixels) + y * b.surface->pitch,
                  static_cast<size_t>(width_) * 4);
    SDL_UnlockSurface(b.surface);
    return true;
  }
  // A window's buffer is undefined after it was presented: draw the last frame again, unpresented.
  Flush();
  return SDL_RenderReadPixels(b.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width_ * 4) == 0;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  std::vector<uint32_t> px;
  if (!ReadBack(px)) {
    LogError("Renderer: no frame to save as \"" + path + "\"");
    return false;
  }
  // This surface borrows the pixels of px, so px must live until it is freed; freeing it leaves
  // them alone.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(px.data(), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) LogError("Renderer: cannot write the screenshot \"" + path + "\": " + SDL_GetError());
  else LogInfo("Renderer: screenshot written to \"" + path + "\"");
  if (s) SDL_FreeSurface(s);
  return ok;
}

// Offscreen this reads just four bytes: with a pitch of 40, pixel (3, 2) starts at 2 * 40 + 3 * 4
// = 92. For a window it redraws and reads the whole frame, which is slow for many pixels.
Color Renderer::ReadPixel(int x, int y) {
  if (!IsOpen() || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  if (backend_->surface) {
    SDL_LockSurface(backend_->surface);
    uint32_t p;
    std::memcpy(&p, static_cast<const uint8_t*>(backend_->surface->pixels) + y * backend_->surface->pitch + x * 4, 4);
    SDL_UnlockSurface(backend_->surface);
    return UnpackColor(p);
  }
  std::vector<uint32_t> px;
  if (!ReadBack(px)) return Color::Clear();
  return UnpackColor(px[static_cast<size_t>(y) * width_ + x]);
}

}  // namespace engine
