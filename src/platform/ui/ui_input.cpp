/*
 * Gathers a frame's pointers, wheel turns and typed text. Watch collects wheel and text events
 * into g_pending as SDL delivers them, and the first ReadInputPointers call of a frame moves them
 * into g_frame. Later calls in that frame get the same values.
 */
#include <SDL.h>

#include <mutex>

#include "platform/input/input.h"
#include "platform/runtime/time.h"
#include "platform/ui/ui_system.h"

namespace engine {
namespace {

// Wheel turns and typed text are not part of the input layer's snapshot; they are watched on SDL's
// event queue as the input layer pumps it, and handed out once per frame.
struct Extras {
  float wheel = 0;
  std::string typed;
  bool backspace = false;
};

// Guards the totals because SDL can run an event watch on whichever thread adds the event.
std::mutex g_mutex;
Extras g_pending, g_frame;
int64_t g_frameOf = -1;
bool g_watching = false;

int Watch(void*, SDL_Event* e) {
  std::lock_guard<std::mutex> lock(g_mutex);
  switch (e->type) {
    case SDL_MOUSEWHEEL:
      // A flipped wheel reports negated values, so the sign is turned back; several turns in one
      // frame add up.
      g_pending.wheel += static_cast<float>(e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e->wheel.y : e->wheel.y);
      break;
    case SDL_TEXTINPUT:
      g_pending.typed += e->text.text;
      break;
    case SDL_KEYDOWN:
      if (e->key.keysym.sym == SDLK_BACKSPACE) g_pending.backspace = true;
      break;
    default:
      break;
  }
  // SDL ignores the result of an event watch.
  return 1;
}

}  // namespace

UiPointerFrame ReadInputPointers() {
  UiPointerFrame f;
  // Tried on each call until video is up. The flag keeps a second watch from counting every event
  // twice.
  if (!g_watching && SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_AddEventWatch(Watch, nullptr);
    g_watching = true;
  }
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // IsPointerOverUI can read the input again within a frame and must not use up what event
    // handling needs.
    if (g_frameOf != Time::frameCount()) {
      g_frame = g_pending;
      g_pending = {};
      g_frameOf = Time::frameCount();
    }
    f.scroll = {0, g_frame.wheel};
    f.typed = g_frame.typed;
    f.backspace = g_frame.backspace;
  }
  f.submit = Input::GetKeyDown(KeyCode::Return);
  if (Input::touchCount() > 0) {
    f.touches = true;
    for (const Touch& t : Input::touches()) {
      bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      // A lifted finger is still listed in its last frame, with its up flag set, so the release is
      // seen.
      f.pointers.push_back({t.fingerId, t.position, !ended, t.phase == TouchPhase::Began, ended});
    }
  } else {
    Vector3 m = Input::mousePosition();
    f.pointers.push_back({-1, {m.x, m.y}, Input::GetMouseButton(0), Input::GetMouseButtonDown(0),
                          Input::GetMouseButtonUp(0)});
  }
  return f;
}

}  // namespace engine
