#pragma once
// Player input as the game reads it, one snapshot per frame (taken at the frame's input poll).
//
// Screen positions are window pixels with the origin at the bottom-left, y up. The mouse is the
// primary pointer (button 0); touch fingers form the touch list, with small finger ids (0, 1, ...)
// kept for the life of each touch. A press and a release that arrive in the same frame are split
// over two frames, so every press is seen held for at least one frame.
//
// On the desktop the input module pumps SDL's events: quit asks the runtime to quit, losing focus or
// being minimised pauses the app (Runtime::NotifyPause(true)) and coming back resumes it.
//
// Headless runs play a script of events by frame (Options().inputFile, or LoadScript):
//
//   {"events":[
//     {"frame":10, "type":"down", "x":270, "y":480},                      screen pixels (default)
//     {"frame":12, "type":"move", "x":1.5, "y":-2, "space":"world"},      world point, z optional (0)
//     {"frame":20, "type":"up",   "x":300, "y":480, "finger":1},          a touch of finger 1
//     {"frame":30, "type":"keydown", "key":"Escape"}, {"frame":31, "type":"keyup", "key":"Escape"}
//   ]}
//
// "frame" is Time::frameCount() of the frame whose input poll applies the event (the first frame of
// a run is 1); frames never decrease from one event to the next. Pointer events are "down", "move"
// and "up"; without "finger" they drive the primary pointer, with it a touch. As on a touch screen,
// finger 0 (the first touch) drives the primary pointer too, so it can draw; while it is down, the
// script presses and releases no pointer of its own. The button stays held from down to up; a move
// is one sample (nothing is interpolated). World points go through
// Camera::main()->WorldToScreenPoint when the event is applied. Errors name the event's index.
//
// An optional "from_scene" beside "events" anchors the frames to a scene instead of the run's
// start: {"from_scene":"GamePlay", "events":[...]} waits for the next activation of the scene of
// that name after the script is loaded, and "frame" then counts from there: frame 1 is the first
// frame that begins with that scene active, however long the start-up before it took. Until that
// activation no event is applied.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/math.h"

namespace engine {

enum class KeyCode { None, Escape, LeftArrow, RightArrow, UpArrow, DownArrow, A, D, W, S, Space, Return, F9, F1 };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

enum class PointerAction { Down, Move, Up };

class Input {
 public:
  static Vector3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static int touchCount();
  // The i-th touch of this frame; a default Touch when out of range.
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();

  // "Horizontal": right arrow or D gives 1, left arrow or A gives -1, both or neither 0.
  // "Vertical": up arrow or W, down arrow or S. Unknown names give 0 (logged once).
  static float GetAxisRaw(const std::string& axis);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // "Escape" <-> KeyCode::Escape; KeyCode::None for unknown names.
  static KeyCode KeyFromName(std::string_view name);

  // An overlay of an outside service (an ad card, a consent dialog) stands in front of the game:
  // while input is blocked, the getters above report no button, touch or key, as if nothing were
  // pressed; the pointer position still follows the mouse. The Raw getters read the frame's real
  // state for that overlay. A runtime reset unblocks.
  static void SetBlocked(bool blocked);
  static bool blocked();
  static bool RawMouseButton(int button);
  static bool RawMouseButtonDown(int button);
  static bool RawMouseButtonUp(int button);
  static std::vector<Touch> RawTouches();

  // Events for the next input poll, in order (tests, tools).
  static void InjectPointer(PointerAction action, Vector2 screen, int button = 0);
  static void InjectTouch(int fingerId, PointerAction action, Vector2 screen);
  static void InjectKey(KeyCode key, bool down);

  // Replaces the current script. False (nothing loaded) with an error naming the event.
  static bool LoadScript(const std::filesystem::path& file, std::string* error = nullptr);
  static bool LoadScriptText(std::string_view json, std::string* error = nullptr);
  static void ClearScript();
  // Events of the script not yet applied.
  static int scriptEventsLeft();
};

}  // namespace engine
