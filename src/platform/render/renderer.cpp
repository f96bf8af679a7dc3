#include "platform/render/renderer.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cmath>
#include <cstdlib>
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
void OnTextureReleased(uint64_t id) {
  ReleasedTextures& r = Released();
  std::lock_guard l(r.mutex);
  r.ids.push_back(id);
}

uint8_t Byte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

struct Renderer::Backend {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // offscreen target
  bool ownsVideo = false;
  std::unordered_map<uint64_t, SDL_Texture*> textures;
  // Textures of opaque white only (tinted by vertex colours): drawn as plain colour, which gives the
  // same pixels and costs a third of a textured fill in the software renderer.
  std::unordered_map<uint64_t, bool> plainWhite;
  std::vector<SDL_Vertex> vertices;
  Color clear = Color::Black();
  bool geometryErrorLogged = false;

  ~Backend() {
    for (auto& [id, t] : textures) SDL_DestroyTexture(t);
    textures.clear();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void FreeReleased() {
    std::vector<uint64_t> ids;
    {
      ReleasedTextures& r = Released();
      std::lock_guard l(r.mutex);
      ids.swap(r.ids);
    }
    for (uint64_t id : ids) {
      if (auto it = textures.find(id); it != textures.end()) {
        SDL_DestroyTexture(it->second);
        textures.erase(it);
      }
      plainWhite.erase(id);
    }
  }

  bool IsPlainWhite(const Texture& t) {
    auto [it, added] = plainWhite.try_emplace(t.id(), false);
    if (added) {
      const auto& px = t.pixels();
      it->second = !px.empty() && std::all_of(px.begin(), px.end(), [](uint32_t p) { return p == 0xFFFFFFFFu; });
    }
    return it->second;
  }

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

namespace {

// Drivers that open windows nobody sees. SDL falls back to them when no display answers.
bool ShowsNothing(const std::string& driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// The Wayland client library cannot reach a compositor without XDG_RUNTIME_DIR (or an absolute
// WAYLAND_DISPLAY) and says so on standard error; such a driver is not tried.
bool WaylandReachable() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return (display && display[0] == '/') || (runtime && *runtime);
}

bool StartVideo(std::string& why) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the environment variable as well
  if (asked && *asked) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    why = std::string("cannot start the video driver \"") + asked + "\": " + SDL_GetError();
    return false;
  }
  for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
    std::string driver = SDL_GetVideoDriver(i);
    if (ShowsNothing(driver) || (driver == "wayland" && !WaylandReachable())) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (ok) return true;
  }
  why = "no display found";
  return false;
}

// The largest size of the shape w:h that fits `avail`, never larger than w x h.
void FitSize(int& w, int& h, int availW, int availH) {
  if (availW <= 0 || availH <= 0) return;
  double s = std::min({1.0, static_cast<double>(availW) / w, static_cast<double>(availH) / h});
  w = std::max(1, static_cast<int>(std::floor(w * s)));
  h = std::max(1, static_cast<int>(std::floor(h * s)));
}

}  // namespace

bool Renderer::OpenWindow(int w, int h, const std::string& title, std::string* error) {
  Close();
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    else LogError("Renderer: cannot open a window: " + why);
    return false;
  };
  auto b = std::make_unique<Backend>();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    std::string why;
    if (!StartVideo(why)) return fail(why);
    b->ownsVideo = true;
  }
  w = std::max(1, w);
  h = std::max(1, h);
  // Only a real display has a size to fit ("dummy" makes one up).
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_Rect area{0, 0, 0, 0};
  bool haveArea = driver && !ShowsNothing(driver) && SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 &&
                  area.h > 0;
  if (haveArea) FitSize(w, h, area.w, area.h);
  b->window = SDL_CreateWindow(title.c_str(), haveArea ? area.x + (area.w - w) / 2 : SDL_WINDOWPOS_CENTERED,
                               haveArea ? area.y + (area.h - h) / 2 : SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE);
  if (!b->window) return fail(std::string("cannot create it: ") + SDL_GetError());
  // The window manager's frame is known once the window is shown; the frame must fit as well.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (haveArea && SDL_GetWindowBordersSize(b->window, &top, &left, &bottom, &right) == 0 &&
      (top + bottom > 0 || left + right > 0)) {
    int fw = w, fh = h;
    FitSize(fw, fh, area.w - left - right, area.h - top - bottom);
    if (fw != w || fh != h) SDL_SetWindowSize(b->window, fw, fh);
    SDL_SetWindowPosition(b->window, area.x + left + (area.w - left - right - fw) / 2,
                          area.y + top + (area.h - top - bottom - fh) / 2);
  }
  b->renderer = SDL_CreateRenderer(b->window, -1, SDL_RENDERER_ACCELERATED);
  if (!b->renderer) b->renderer = SDL_CreateRenderer(b->window, -1, SDL_RENDERER_SOFTWARE);
  if (!b->renderer) return fail(std::string("cannot create a renderer: ") + SDL_GetError());
  SDL_SetRenderDrawBlendMode(b->renderer, SDL_BLENDMODE_BLEND);
  SDL_GetRendererOutputSize(b->renderer, &width_, &height_);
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

void Renderer::Close() {
  backend_.reset();
  list_.Clear();
  width_ = height_ = 0;
}

int Renderer::AddOverlay(int order, std::function<void(DrawList&)> draw) {
  int id = nextOverlay_++;
  overlays_.push_back({id, order, std::move(draw)});
  std::stable_sort(overlays_.begin(), overlays_.end(), [](const Overlay& a, const Overlay& b) {
    return a.order < b.order;
  });
  return id;
}

void Renderer::RemoveOverlay(int id) {
  std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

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

void Renderer::BuildFrame() {
  list_.Clear();
  std::vector<Camera*> cameras = Camera::allCameras();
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
      if (!((static_cast<unsigned>(cam->cullingMask) >> (go.layer & (kLayerCount - 1))) & 1u)) continue;
      items.push_back({d, view.Depth(d->SortPoint())});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.d->sortingLayer != b.d->sortingLayer) return a.d->sortingLayer < b.d->sortingLayer;
      if (a.d->sortingOrder != b.d->sortingOrder) return a.d->sortingOrder < b.d->sortingOrder;
      if (a.depth != b.depth) return a.depth > b.depth;
      return a.d->registration() < b.d->registration();
    });
    for (const Item& it : items) it.d->Render(view, list_);
  }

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

void Renderer::Flush() {
  Backend& b = *backend_;
  b.FreeReleased();
  SDL_Renderer* r = b.renderer;
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, Byte(b.clear.r), Byte(b.clear.g), Byte(b.clear.b), 255);
  SDL_RenderClear(r);

  const auto& src = list_.vertices();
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
    bool textured = c.texture && !b.IsPlainWhite(*c.texture);
    SDL_Texture* tex = textured ? b.Upload(*c.texture) : nullptr;
    if (textured && !tex) continue;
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
  bool shotDue = !pendingShot_.empty() && Time::frameCount() >= pendingShotFrame_;
  if (drawOnlyCaptures_ && !shotDue) return;
  RenderNow();
  if (shotDue) {
    shotWritten_ = SaveScreenshot(pendingShot_);
    pendingShot_.clear();
  }
}

void Renderer::TakeRequestedScreenshotNow() {
  if (!IsOpen() || pendingShot_.empty()) return;
  RenderNow();
  shotWritten_ = SaveScreenshot(pendingShot_);
  pendingShot_.clear();
}

void Renderer::EndOfFrame() { DebugDraw::Clear(); }
void Renderer::OnReset() { DebugDraw::Clear(); }

void Renderer::RequestScreenshot(const std::string& path, int64_t frame) {
  pendingShot_ = path;
  pendingShotFrame_ = frame;
  shotWritten_ = false;
}

bool Renderer::ReadBack(std::vector<uint32_t>& rgba) {
  if (!IsOpen()) return false;
  rgba.assign(static_cast<size_t>(width_) * height_, 0u);
  Backend& b = *backend_;
  if (b.surface) {
    SDL_LockSurface(b.surface);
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

namespace {

// Fast compression and no row filters: a frame is written in a few milliseconds, several times
// faster than at the library's default settings, at the cost of a larger file.
bool WritePng(const std::string& path, const std::vector<uint32_t>& rgba, int w, int h, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; y++)
      png_write_row(png, reinterpret_cast<png_const_bytep>(rgba.data() + static_cast<size_t>(y) * w));
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) {
    error = "cannot encode or write the image";
    std::remove(path.c_str());
  }
  return ok;
}

}  // namespace

bool Renderer::SaveScreenshot(const std::string& path) {
  std::vector<uint32_t> px;
  if (!ReadBack(px)) {
    LogError("Renderer: no frame to save as \"" + path + "\"");
    return false;
  }
  std::string error;
  bool ok = WritePng(path, px, width_, height_, error);
  if (!ok) LogError("Renderer: cannot write the screenshot \"" + path + "\": " + error);
  else LogInfo("Renderer: screenshot written to \"" + path + "\"");
  return ok;
}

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
