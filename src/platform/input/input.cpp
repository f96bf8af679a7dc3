/*
 * Turns window events, a script's timed events and injected events into one input state per frame,
 * which the static Input functions read. All three sources feed one queue, pending. InputPoll
 * clears the one-frame state, loads the options' script if it is new, pumps SDL when the renderer
 * is a window, adds the script events that are due and lets Apply drain the queue into the button,
 * key and touch state. Apply stops at a release whose press came in the same poll, so the rest
 * waits for the next frame. No lock guards this state.
 */
#include "platform/input/input.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <deque>
#include <set>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/json_text.h"
#include "platform/runtime/log.h"
#include "platform/runtime/reflection.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/store/atomic_file.h"

namespace engine {

namespace {

constexpr int kButtons = 3;
// F1 has to stay the last KeyCode: the key arrays are sized from it, 14 entries for the values 0
// to 13.
constexpr int kKeys = static_cast<int>(KeyCode::F1) + 1;
constexpr int kMaxFinger = 1000;

// Indexed by KeyCode value, so the order must match the enum. A missing name would leave a null
// entry for KeyFromName to compare against.
const std::array<const char*, kKeys> kKeyNames = {"None", "Escape", "LeftArrow", "RightArrow", "UpArrow",
                                                  "DownArrow", "A", "D", "W", "S", "Space", "Return", "F9", "F1"};

// One queued input from any source. The defaults describe a primary pointer move, so the SDL mouse
// motion case fills in just the position.
struct Event {
  enum class Kind { Pointer, Touch, Key } kind = Kind::Pointer;
  PointerAction action = PointerAction::Move;
  int button = 0;
  int64_t finger = 0;  // the source's id (SDL finger id or the script's finger number)
  Vector3 position{0, 0, 0};
  bool world = false;
  KeyCode key = KeyCode::None;
  bool down = false;
  bool drivesPointer = false;  // a script's finger 0: the touch also drives the primary pointer
  int scriptIndex = -1;  // for messages
};

struct ScriptEvent {
  int64_t frame;
  Event event;
};

// Links the id a source uses for a finger, which can be a large number from SDL, to the touch the
// game sees with its small fingerId.
struct ActiveTouch {
  int64_t source;
  Touch touch;
};

// Checks the script as it would play out, keeping track of which keys, fingers and pointer are
// down, and stops at the first error. The outputs are written after the last event has passed, so
// a failed parse leaves them untouched.
bool ParseScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& fromScene, std::string& error) {
  Json root = ParseJsonText(text);
  if (root.is_discarded()) {
    error = "input script is not valid JSON";
    return false;
  }
  if (!root.is_object() || !root.contains("events") || !root["events"].is_array()) {
    error = "input script needs an object with an \"events\" array";
    return false;
  }
  std::string scene;
  // An empty name is refused because SetScript takes an empty scene to mean that the script has no
  // anchor.
  if (root.contains("from_scene")) {
    const Json& f = root["from_scene"];
    if (!f.is_string() || f.get<std::string>().empty()) {
      error = "input script: \"from_scene\" must name a scene";
      return false;
    }
    scene = f.get<std::string>();
  }
  std::vector<ScriptEvent> events;
  int64_t lastFrame = 0;
  // Follows the script's own pointer events and not finger 0, whose hold on the pointer shows in
  // fingersDown.
  bool mouseHeld = false;
  std::set<int64_t> fingersDown;
  std::array<bool, kKeys> keysDown{};
  const Json& list = root["events"];
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& e = list[i];
    // Returns false so that a failed check can report and leave ParseScript in one statement.
    auto bad = [&](const std::string& why) {
      error = Str("input script event ", i, ": ", why);
      return false;
    };
    if (!e.is_object()) return bad("not an object");
    // A misspelled field must not pass unnoticed: without "finger", for instance, a touch would be
    // read as a pointer event.
    for (auto it = e.begin(); it != e.end(); ++it) {
      static const std::set<std::string> known = {"frame", "type", "x", "y", "z", "space", "finger", "key"};
      if (!known.count(it.key())) return bad("unknown field \"" + it.key() + "\"");
    }
    if (!e.contains("frame") || !e["frame"].is_number_integer()) return bad("\"frame\" must be an integer");
    // An unsigned value above INT64_MAX does not fit int64_t, so it becomes -1 and the next check
    // refuses it.
    int64_t frame = e["frame"].is_number_unsigned() && e["frame"].get<uint64_t>() > uint64_t(INT64_MAX)
                        ? -1
                        : e["frame"].get<int64_t>();
    if (frame < 0) return bad("\"frame\" must not be negative");
    // InputPoll walks the script with one index and stops at the first event not yet due, so a
    // smaller frame later in the list would play late. Equal frames are allowed and keep their
    // order.
    if (frame < lastFrame) return bad(Str("frame ", frame, " comes before the previous event's frame ", lastFrame));
    lastFrame = frame;
    if (!e.contains("type") || !e["type"].is_string()) return bad("\"type\" must be a string");
    std::string type = e["type"].get<std::string>();
    Event ev;
    ev.scriptIndex = static_cast<int>(i);
    if (type == "keydown" || type == "keyup") {
      if (!e.contains("key") || !e["key"].is_string()) return bad("\"key\" must name a key");
      ev.kind = Event::Kind::Key;
      ev.key = Input::KeyFromName(e["key"].get<std::string>());
      if (ev.key == KeyCode::None) return bad("unknown key \"" + e["key"].get<std::string>() + "\"");
      ev.down = type == "keydown";
      bool& held = keysDown[static_cast<int>(ev.key)];
      // A down must find the key up and an up must find it down, so two equal events in a row for
      // one key are an error.
      if (ev.down == held) return bad(ev.down ? "key pressed while already down" : "key released while not down");
      held = ev.down;
      events.push_back({frame, ev});
      continue;
    }
    if (type == "down") ev.action = PointerAction::Down;
    else if (type == "move") ev.action = PointerAction::Move;
    else if (type == "up") ev.action = PointerAction::Up;
    else return bad("unknown type \"" + type + "\" (down, move, up, keydown, keyup)");
    for (const char* axis : {"x", "y"}) {
      if (!e.contains(axis) || !e[axis].is_number() || !std::isfinite(e[axis].get<double>()))
        return bad(Str("\"", axis, "\" must be a finite number"));
    }
    if (e.contains("z") && (!e["z"].is_number() || !std::isfinite(e["z"].get<double>())))
      return bad("\"z\" must be a finite number");
    ev.position = {e["x"].get<float>(), e["y"].get<float>(), e.contains("z") ? e["z"].get<float>() : 0.0f};
    if (e.contains("space")) {
      if (e["space"] == "world") ev.world = true;
      else if (e["space"] != "screen") return bad("\"space\" must be \"screen\" or \"world\"");
    }
    if (e.contains("finger")) {
      if (!e["finger"].is_number_integer() || e["finger"].get<int64_t>() < 0 || e["finger"].get<int64_t>() > kMaxFinger)
        return bad(Str("\"finger\" must be an integer from 0 to ", kMaxFinger));
      ev.kind = Event::Kind::Touch;
      ev.finger = e["finger"].get<int64_t>();
      bool isDown = fingersDown.count(ev.finger) > 0;
      if (ev.action == PointerAction::Down && isDown) return bad(Str("finger ", ev.finger, " is already down"));
      if (ev.action != PointerAction::Down && !isDown) return bad(Str("finger ", ev.finger, " is not down"));
      // As on a touch screen, the first finger also drives the primary pointer.
      ev.drivesPointer = ev.finger == 0;
      // Finger 0 and the script's pointer share button 0. With both down, the first release would
      // let go of the button while the other still holds it.
      if (ev.drivesPointer && ev.action == PointerAction::Down && mouseHeld)
        return bad("finger 0 drives the primary pointer, which is already down");
      if (ev.action == PointerAction::Down) fingersDown.insert(ev.finger);
      if (ev.action == PointerAction::Up) fingersDown.erase(ev.finger);
    } else {
      // While finger 0 is down, a pointer down or up is refused, but a pointer move is still
      // accepted.
      if (ev.action != PointerAction::Move && fingersDown.count(0))
        return bad("the primary pointer is held by finger 0");
      if (ev.action == PointerAction::Down && mouseHeld) return bad("down while the pointer is already down");
      if (ev.action == PointerAction::Up && !mouseHeld) return bad("up without a down before it");
      if (ev.action != PointerAction::Move) mouseHeld = ev.action == PointerAction::Down;
    }
    events.push_back({frame, ev});
  }
  out = std::move(events);
  fromScene = std::move(scene);
  return true;
}

// Keys without a KeyCode give None, which PumpSdl drops. The Android back button arrives as
// SDLK_AC_BACK and counts as Escape.
KeyCode FromSdl(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_a: return KeyCode::A;
    case SDLK_d: return KeyCode::D;
    case SDLK_w: return KeyCode::W;
    case SDLK_s: return KeyCode::S;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_F9: return KeyCode::F9;
    case SDLK_F1: return KeyCode::F1;
    default: return KeyCode::None;
  }
}

// Holds the state behind the static Input functions, which read and write its public members
// directly.
class InputModule : public Module {
 public:
  static InputModule& Get() {
    static InputModule* m = new InputModule();  // registered with the runtime for the process
    return *m;
  }

  // ---- The frame's snapshot.
  Vector3 mouse{0, 0, 0};
  // held lasts from press to release; pressed and released are true for a single frame. The key
  // arrays below follow the same scheme.
  std::array<bool, kButtons> held{}, pressed{}, released{};
  std::array<bool, kKeys> keyHeld{}, keyPressed{}, keyReleased{};
  std::vector<ActiveTouch> active;
  std::set<std::string> warnedAxes;

  // Events waiting for Apply. Those left after an early stop stay at the front, ahead of whatever
  // the next poll adds.
  std::deque<Event> pending;
  std::vector<ScriptEvent> script;
  size_t nextScript = 0;
  // With "from_scene": the script waits for that scene's next activation; its frames then count
  // from the frame count at that moment.
  std::string fromScene;
  // False while a script with "from_scene" waits for its scene; InputPoll then takes no event from
  // it.
  bool anchored = true;
  int64_t anchorFrame = 0;
  // The script file last tried by the poll or loaded through LoadScript, compared with the
  // options' file to avoid loading the same one every frame.
  std::filesystem::path autoLoaded;
  bool paused = false;
  bool blocked = false;

  void InputPoll() override {
    pressed.fill(false);
    released.fill(false);
    keyPressed.fill(false);
    keyReleased.fill(false);
    // An ended touch stays in the list for the frame that reports it and is removed at the next
    // poll. This must come before the loop below, which would turn Ended into Stationary.
    std::erase_if(active, [](const ActiveTouch& t) {
      return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    // A touch counts as still until an event in this poll says otherwise. The delta restarts at
    // zero because Apply adds to it.
    for (auto& t : active) {
      t.touch.phase = TouchPhase::Stationary;
      t.touch.deltaPosition = {0, 0};
    }

    const auto& file = Options().inputFile;
    if (!file.empty() && file != autoLoaded) {
      // Set before loading, so a file that fails is logged once and not again on each frame.
      autoLoaded = file;
      std::string error;
      if (!Input::LoadScript(file, &error)) LogError(error);
    }
    if (Renderer::Get().isWindow()) PumpSdl();
    // With an anchor at frame count 120, the poll of frame 121 gives 1 and plays the events of
    // frame 1. Without an anchor, anchorFrame is 0 and this is the plain frame count.
    int64_t frame = Time::frameCount() - anchorFrame;
    // The test is <= and not ==, so events whose frame has already passed, as when a script is
    // loaded in mid-run, are all queued at the next poll.
    while (anchored && nextScript < script.size() && script[nextScript].frame <= frame)
      pending.push_back(script[nextScript++].event);
    Apply();
  }

  void OnReset() override {
    mouse = {0, 0, 0};
    held.fill(false);
    pressed.fill(false);
    released.fill(false);
    keyHeld.fill(false);
    keyPressed.fill(false);
    keyReleased.fill(false);
    active.clear();
    pending.clear();
    SetScript({}, {});
    // With the name forgotten, the next poll loads the options' script again from its start.
    autoLoaded.clear();
    warnedAxes.clear();
    blocked = false;
  }

  // Starts a script from its first event. An empty scene name anchors it at once to frame 0 of the
  // run. Events already moved to pending are not touched.
  void SetScript(std::vector<ScriptEvent> events, std::string scene) {
    script = std::move(events);
    nextScript = 0;
    fromScene = std::move(scene);
    anchored = fromScene.empty();
    anchorFrame = 0;
  }

 private:
  InputModule() {
    Runtime::Get().AddModule(this, -100);
    SceneManager::AddSceneLoaded([this](Scene& scene) {
      // The first activation of the named scene sets the anchor; later ones find anchored true and
      // change nothing.
      if (anchored || scene.name() != fromScene) return;
      anchored = true;
      anchorFrame = Time::frameCount();
    });
  }

  // Converts at the time of applying, so a world point follows the camera of that frame. Without a
  // main camera the pointer's last position stands in.
  Vector3 Screen(const Event& e) {
    if (!e.world) return {e.position.x, e.position.y, 0};
    Camera* cam = Camera::main();
    if (!cam) {
      LogError(Str("Input: event ", e.scriptIndex, " is in world coordinates but there is no main camera"));
      return mouse;
    }
    Vector3 s = cam->WorldToScreenPoint(e.position);
    return {s.x, s.y, 0};
  }

  // Skips ended touches, so a finger that lifts and lands again within one poll gets a new entry
  // instead of reviving the old one.
  ActiveTouch* FindTouch(int64_t source) {
    for (auto& t : active)
      if (t.source == source && t.touch.phase != TouchPhase::Ended) return &t;
    return nullptr;
  }

  // Gives the smallest id not in the list: with 0 and 2 in use, the result is 1. An ended touch
  // keeps its id taken until the next poll removes it.
  int FreeFingerId() const {
    for (int id = 0;; ++id) {
      bool used = false;
      for (auto& t : active) used = used || t.touch.fingerId == id;
      if (!used) return id;
    }
  }

  // Moves the pointer for any action, but changes the button on a real transition: a down while
  // held, or an up while not held, sets no flag.
  void ApplyPointer(PointerAction action, int b, Vector3 at, std::array<bool, kButtons>& pressedNow) {
    mouse = at;
    if (action == PointerAction::Down && !held[b]) held[b] = pressed[b] = pressedNow[b] = true;
    if (action == PointerAction::Up && held[b]) { held[b] = false; released[b] = true; }
  }

  // Applies pending events in order. A release of something pressed in this same poll waits for the
  // next frame, together with every event after it, so that order is kept.
  void Apply() {
    // These record what was pressed in this poll. The member arrays cannot serve, since held does
    // not tell an old press from a new one.
    std::array<bool, kButtons> pressedNow{};
    std::array<bool, kKeys> keyNow{};
    std::set<int64_t> fingersNow;
    while (!pending.empty()) {
      Event& e = pending.front();
      if (e.kind == Event::Kind::Key) {
        int k = static_cast<int>(e.key);
        // InjectKey does not check its key, so None and values outside the table are dropped here,
        // before they are used as an index.
        if (k <= 0 || k >= kKeys) { pending.pop_front(); continue; }
        // Leaves the event in the queue. For down, up and move arriving together, this frame
        // applies the down and the next one the up and the move.
        if (!e.down && keyNow[k]) break;
        if (e.down && !keyHeld[k]) keyHeld[k] = keyPressed[k] = keyNow[k] = true;
        if (!e.down && keyHeld[k]) { keyHeld[k] = false; keyReleased[k] = true; }
      } else if (e.kind == Event::Kind::Pointer) {
        int b = e.button;
        if (b < 0 || b >= kButtons) { pending.pop_front(); continue; }
        if (e.action == PointerAction::Up && pressedNow[b]) break;
        ApplyPointer(e.action, b, Screen(e), pressedNow);
      } else {
        // Finger 0 of a script also holds button 0, so its release waits if either the touch or
        // the button was pressed in this poll.
        if (e.action == PointerAction::Up && (fingersNow.count(e.finger) || (e.drivesPointer && pressedNow[0]))) break;
        Vector3 s = Screen(e);
        if (e.drivesPointer) ApplyPointer(e.action, 0, s, pressedNow);
        Vector2 p{s.x, s.y};
        ActiveTouch* t = FindTouch(e.finger);
        // A down for a finger already in the list falls to the branch below and acts as a move. A
        // move or an up for an unknown finger changes no touch.
        if (!t && e.action == PointerAction::Down) {
          active.push_back({e.finger, Touch{FreeFingerId(), p, {0, 0}, TouchPhase::Began}});
          fingersNow.insert(e.finger);
        } else if (t) {
          // Adds up when several moves arrive in one poll: from x 10 to 14 and then to 20 gives a
          // delta of 10.
          t->touch.deltaPosition += p - t->touch.position;
          t->touch.position = p;
          // Began survives later moves in the same poll, so the game does not miss the start of a
          // touch.
          if (e.action == PointerAction::Up) t->touch.phase = TouchPhase::Ended;
          else if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
        }
      }
      pending.pop_front();
    }
  }

  // Minimising a window can also take its focus; the check against paused makes such a pair notify
  // the runtime once.
  void Pause(bool on) {
    if (on == paused) return;
    paused = on;
    Runtime::Get().NotifyPause(on);
  }

  void PumpSdl() {
    float w = static_cast<float>(Renderer::Get().width()), h = static_cast<float>(Renderer::Get().height());
    // SDL counts y downwards from the top, the game upwards from the bottom: with a height of 960,
    // SDL's 100 becomes 860.
    auto flip = [&](float x, float y) { return Vector3(x, h - y, 0); };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      Event e;
      switch (ev.type) {
        case SDL_QUIT:
          Runtime::Get().RequestQuit();
          break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) Pause(true);
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_RESTORED) Pause(false);
          break;
        case SDL_MOUSEMOTION:
          e.position = flip(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
          pending.push_back(e);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          // SDL numbers the buttons left 1, middle 2, right 3; the game uses left 0, right 1,
          // middle 2. Other buttons are ignored.
          int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1
                : ev.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
          if (b < 0) break;
          e.button = b;
          e.action = ev.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up;
          e.position = flip(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
          pending.push_back(e);
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
          e.kind = Event::Kind::Touch;
          e.finger = static_cast<int64_t>(ev.tfinger.fingerId);
          e.action = ev.type == SDL_FINGERDOWN ? PointerAction::Down
                   : ev.type == SDL_FINGERUP   ? PointerAction::Up
                                               : PointerAction::Move;
          // SDL gives finger positions as fractions of the window from 0 to 1, so they are scaled
          // to pixels before the flip.
          e.position = flip(ev.tfinger.x * w, ev.tfinger.y * h);
          pending.push_back(e);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          // The system's key repeat sends further downs while a key is held; they are not new
          // presses.
          if (ev.key.repeat) break;
          e.kind = Event::Kind::Key;
          e.key = FromSdl(ev.key.keysym.sym);
          e.down = ev.type == SDL_KEYDOWN;
          if (e.key != KeyCode::None) pending.push_back(e);
          break;
        default:
          break;
      }
    }
  }
};

// Registered before the first frame, so a script given on the command line plays from frame 1.
const bool g_registered = (InputModule::Get(), true);

}  // namespace

Vector3 Input::mousePosition() { return InputModule::Get().mouse; }

bool Input::GetMouseButton(int b) { return !InputModule::Get().blocked && RawMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return !InputModule::Get().blocked && RawMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return !InputModule::Get().blocked && RawMouseButtonUp(b); }

int Input::touchCount() { return InputModule::Get().blocked ? 0 : static_cast<int>(InputModule::Get().active.size()); }
Touch Input::GetTouch(int i) {
  auto& a = InputModule::Get().active;
  // touchCount() is 0 while input is blocked, so this range check also hides the touches then.
  return i >= 0 && i < touchCount() ? a[i].touch : Touch{};
}
std::vector<Touch> Input::touches() { return InputModule::Get().blocked ? std::vector<Touch>{} : RawTouches(); }

// Hides the state without stopping it: polls go on updating, so a button still held when the block
// ends reads as held, while a press made during the block never shows in GetMouseButtonDown.
void Input::SetBlocked(bool blocked) { InputModule::Get().blocked = blocked; }
bool Input::blocked() { return InputModule::Get().blocked; }
bool Input::RawMouseButton(int b) { return b >= 0 && b < kButtons && InputModule::Get().held[b]; }
bool Input::RawMouseButtonDown(int b) { return b >= 0 && b < kButtons && InputModule::Get().pressed[b]; }
bool Input::RawMouseButtonUp(int b) { return b >= 0 && b < kButtons && InputModule::Get().released[b]; }
std::vector<Touch> Input::RawTouches() {
  std::vector<Touch> out;
  for (auto& t : InputModule::Get().active) out.push_back(t.touch);
  return out;
}

float Input::GetAxisRaw(const std::string& axis) {
  auto& m = InputModule::Get();
  auto held = [&](KeyCode k) { return !m.blocked && m.keyHeld[static_cast<int>(k)]; };
  // Two keys for the same direction count once: right arrow and D give 1, and adding A gives 1 - 1
  // = 0.
  auto pair = [&](KeyCode plus1, KeyCode plus2, KeyCode minus1, KeyCode minus2) {
    int v = (held(plus1) || held(plus2) ? 1 : 0) - (held(minus1) || held(minus2) ? 1 : 0);
    return static_cast<float>(v);
  };
  if (axis == "Horizontal") return pair(KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A);
  if (axis == "Vertical") return pair(KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S);
  // insert reports true for a name not seen before, which limits the warning to one per axis until
  // a runtime reset.
  if (m.warnedAxes.insert(axis).second) LogWarning("Input: no axis named \"" + axis + "\"");
  return 0;
}

bool Input::GetKey(KeyCode k) {
  auto& m = InputModule::Get();
  return !m.blocked && m.keyHeld[static_cast<int>(k)] && k != KeyCode::None;
}
bool Input::GetKeyDown(KeyCode k) {
  auto& m = InputModule::Get();
  return !m.blocked && m.keyPressed[static_cast<int>(k)] && k != KeyCode::None;
}
bool Input::GetKeyUp(KeyCode k) {
  auto& m = InputModule::Get();
  return !m.blocked && m.keyReleased[static_cast<int>(k)] && k != KeyCode::None;
}

// Starts at 1, so the text "None" is not found as a key. ParseScript relies on None to mean an
// unknown name. Case matters.
KeyCode Input::KeyFromName(std::string_view name) {
  for (int i = 1; i < kKeys; ++i)
    if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

// The button is not checked here; Apply drops the event if it is outside 0 to 2.
void Input::InjectPointer(PointerAction action, Vector2 screen, int button) {
  Event e;
  e.action = action;
  e.button = button;
  e.position = {screen.x, screen.y, 0};
  InputModule::Get().pending.push_back(e);
}

// drivesPointer stays false, so unlike finger 0 of a script, an injected finger 0 leaves
// mousePosition and button 0 alone.
void Input::InjectTouch(int fingerId, PointerAction action, Vector2 screen) {
  Event e;
  e.kind = Event::Kind::Touch;
  e.finger = fingerId;
  e.action = action;
  e.position = {screen.x, screen.y, 0};
  InputModule::Get().pending.push_back(e);
}

void Input::InjectKey(KeyCode key, bool down) {
  Event e;
  e.kind = Event::Kind::Key;
  e.key = key;
  e.down = down;
  InputModule::Get().pending.push_back(e);
}

bool Input::LoadScript(const std::filesystem::path& file, std::string* error) {
  std::string text, e;
  // The text is parsed only if the file was read, and e then holds the message of whichever step
  // failed.
  bool ok = ReadWholeFile(file, text, &e) && LoadScriptText(text, &e);
  if (!ok && error) *error = file.string() + ": " + e;
  // Remembered so that the next poll does not load the same file again and restart it when it is
  // also the options' file.
  if (ok) InputModule::Get().autoLoaded = file;
  return ok;
}

bool Input::LoadScriptText(std::string_view json, std::string* error) {
  std::vector<ScriptEvent> events;
  std::string scene, e;
  if (!ParseScript(json, events, scene, e)) {
    if (error) *error = e;
    return false;
  }
  // Reached after a full parse, so a bad script leaves the current one playing.
  InputModule::Get().SetScript(std::move(events), std::move(scene));
  return true;
}

void Input::ClearScript() { InputModule::Get().SetScript({}, {}); }

// Counts what InputPoll has not yet moved to pending; an event held over there by Apply is no
// longer included.
int Input::scriptEventsLeft() {
  auto& m = InputModule::Get();
  return static_cast<int>(m.script.size() - m.nextScript);
}

}  // namespace engine
