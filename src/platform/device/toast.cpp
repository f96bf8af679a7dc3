/*
 * Holds one current toast in mutex-guarded state and draws it as an overlay. On the main thread
 * Show begins the toast at once; from elsewhere it leaves the text in a pending slot that the
 * frame callback empties. Nothing times a toast out in the background: Current notices the expiry
 * when it is asked, which the overlay does on each draw. The first Show installs the callback, the
 * reset hook and the overlay.
 */
#include "platform/device/toast.h"

#include <memory>
#include <mutex>

#include "platform/device/device_module.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/text.h"
#include "platform/render/texture.h"
#include "platform/runtime/time.h"

namespace engine {

namespace {

struct State {
  std::mutex mutex;
  // A single slot: a second post before the next frame overwrites the first, which then never
  // reaches the history.
  std::optional<std::string> pending;  // posted from another thread
  std::string text;
  double start = 0;
  bool showing = false;
  std::vector<std::string> history;
  std::shared_ptr<Texture> texture;  // the rasterised text, kept while it is drawn
  std::string textureText;
};

State& S() {
  static State s;
  return s;
}

// Main thread only.
void Begin(State& s, std::string text) {
  // Expects the caller to hold the mutex. The history takes its copy before the move below empties
  // the text.
  s.history.push_back(text);
  s.text = std::move(text);
  s.start = Time::realtimeDouble();
  s.showing = true;
}

void DrawToast(DrawList& list) {
  // Current locks the mutex itself and the mutex is not recursive, so it must not be held here.
  auto current = Toast::Current();
  if (!current) return;
  State& s = S();
  // One fortieth of the screen height, at least 14: 1080 gives 27, while 480 would give 12 and is
  // raised to 14.
  int size = std::max(14, Renderer::Get().height() / 40);
  if (!s.texture || s.textureText != *current) {
    s.texture = TextRasterizer::Render(*current, size, Color::White());
    s.textureText = *current;
  }
  float w = static_cast<float>(Renderer::Get().width()), h = static_cast<float>(Renderer::Get().height());
  float tw = s.texture ? static_cast<float>(s.texture->width()) : 0;
  float th = s.texture ? static_cast<float>(s.texture->height()) : static_cast<float>(size);
  // A long text is shrunk to fit the screen rather than cut off.
  if (tw > w * 0.9f && tw > 0) {
    // Both sides shrink by the same factor: on a 1000 wide screen a 1200 wide text gets 0.75 and
    // becomes 900.
    float k = w * 0.9f / tw;
    tw *= k;
    th *= k;
  }
  float pad = size * 0.7f;
  float bw = tw + 2 * pad, bh = th + pad;
  float x = (w - bw) / 2, y = h * 0.86f - bh;
  list.AddRect(x, y, bw, bh, Color{0.1f, 0.1f, 0.1f, 0.8f});
  if (s.texture) list.AddRect(x + pad, y + pad / 2, tw, th, Color::White(), s.texture.get());
}

State& Ready() {
  // The static initialiser runs once even when two threads show their first toast together, so the
  // hooks are not added twice.
  static bool hooked = [] {
    auto& m = detail::DeviceModule::Get();
    m.OnFrame([] {
      State& s = S();
      std::optional<std::string> p;
      {
        std::lock_guard lock(s.mutex);
        p.swap(s.pending);
      }
      if (p) {
        std::lock_guard lock(s.mutex);
        Begin(s, std::move(*p));
      }
    });
    Runtime::Get().AddResetHook([] {
      State& s = S();
      std::lock_guard lock(s.mutex);
      s.pending.reset();
      s.showing = false;
      s.history.clear();
    });
    Renderer::Get().AddOverlay(900, &DrawToast);
    return true;
  }();
  (void)hooked;
  return S();
}

}  // namespace

void Toast::Show(const std::string& text) {
  State& s = Ready();
  bool main = detail::DeviceModule::Get().OnMainThread();
  std::lock_guard lock(s.mutex);
  if (main) Begin(s, text);
  else s.pending = text;
}

std::optional<std::string> Toast::Current() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (!s.showing) return std::nullopt;
  // A toast begun at 10.0 is still returned at 11.9 and is gone from 12.0 on.
  if (Time::realtimeDouble() - s.start >= kSeconds) {
    s.showing = false;
    return std::nullopt;
  }
  return s.text;
}

std::vector<std::string> Toast::History() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.history;
}

void Toast::ClearHistory() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.history.clear();
}

}  // namespace engine
