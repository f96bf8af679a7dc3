#pragma once
// The UI's part of the frame: lays out every canvas, sends pointer events to the elements under the
// pointers (after the input poll), answers pointer-over-UI tests, and draws the canvases in one
// overlay after the world.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/element.h"
#include "platform/ui/ui_event.h"

namespace engine {

class Graphic;
class InputField;
class ParticleEmitter;

// One pointer as the UI sees it in a frame: id -1 is the mouse, other ids are finger ids.
struct UiPointer {
  int id = -1;
  Vector2 position{0, 0};  // screen pixels, origin bottom-left, y up
  bool pressed = false;    // held this frame
  bool down = false;       // went down this frame
  bool up = false;         // went up this frame
};

struct UiPointerFrame {
  std::vector<UiPointer> pointers;  // touches in the order of the touch list, or the mouse alone
  bool touches = false;             // the pointers are touches
  Vector2 scroll{0, 0};             // wheel turns at the mouse
  std::string typed;                // text typed this frame
  bool backspace = false;
  bool submit = false;
};

class UiSystem : public Module {
 public:
  static UiSystem& Get();

  // Where pointers come from; by default the input layer. nullptr restores the default.
  void SetPointerSource(std::function<UiPointerFrame()> source);
  UiPointerFrame ReadPointers() const;

  // Whether the pointer is over a UI element that takes the pointer. A negative id means the
  // primary pointer: with touches on the screen, the first touch of the list (by its finger id),
  // otherwise the mouse.
  bool IsPointerOverUI(int pointerId = -1);
  // The topmost pointer-taking element at a screen point; nullptr when none.
  GameObject* Raycast(Vector2 screen);

  void Layout();
  void ProcessPointers();
  void BuildDrawList(DrawList& list);
  // Layout happens once a frame before events and again before drawing; this asks for it now.
  void MarkDirty() { laidOutFrame_ = -1; }

  void RegisterCanvas(Canvas* c);
  void UnregisterCanvas(Canvas* c);
  void SetFocus(InputField* field);

  // Module hooks.
  void InputPoll() override;
  void OnReset() override;

  struct Item {
    Graphic* graphic = nullptr;
    ParticleEmitter* particles = nullptr;
    RectTransform* rect = nullptr;
    Matrix3 toCanvas{1};
    float alpha = 1;
    bool hittable = false;
    int clip = -1;  // index into clips, -1 none
  };
  const std::vector<Item>& items() const { return items_; }

 private:
  UiSystem();
  struct Clip {
    Vector2 min, max;  // canvas units
  };
  void Visit(Transform& t, const Matrix3& parent, Vector2 pmin, Vector2 pmax, float alpha, bool blocks, int clip);
  bool InClip(int clip, Vector2 p) const;

  struct PointerState {
    Ref<GameObject> press, click, drag;
    Vector2 pressPosition{0, 0}, last{0, 0};
    bool dragging = false, eligible = false, active = false;
  };
  void Pointer(const UiPointer& p, PointerState& s, bool touch);
  void Release(const UiPointer& p, PointerState& s, bool overClick);

  std::vector<Canvas*> canvases_;
  std::vector<Item> items_;
  std::vector<Clip> clips_;
  std::map<int, PointerState> states_;
  std::function<UiPointerFrame()> source_;
  Ref<InputField> focus_;
  int64_t laidOutFrame_ = -1;
  int overlay_ = 0;
};

// Pointers read from the input layer (the default source).
UiPointerFrame ReadInputPointers();

}  // namespace engine
