/*
 * Reports the size of the open target, or the configured window size while the renderer has
 * nothing open.
 */
#include "platform/render/screen.h"

#include "platform/render/renderer.h"
#include "platform/runtime/app_options.h"

namespace engine {

int Screen::width() {
  Renderer& r = Renderer::Get();
  return r.IsOpen() ? r.width() : Options().windowWidth;
}

int Screen::height() {
  Renderer& r = Renderer::Get();
  return r.IsOpen() ? r.height() : Options().windowHeight;
}

}  // namespace engine
