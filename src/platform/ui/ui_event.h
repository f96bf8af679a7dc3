#pragma once
// Events of the UI toolkit: listener lists and the pointer handler interfaces that components
// implement to receive presses, releases, clicks, drags and wheel turns.
#include <functional>
#include <vector>

#include "platform/runtime/math.h"

namespace engine {

class GameObject;

// A list of listeners called in the order they were added. A listener added or removed while the
// event runs takes effect at its next invocation.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... args) {
    auto copy = listeners_;
    for (auto& l : copy)
      if (l) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

// The event that carries one float.
using FloatEvent = UiEvent<float>;

struct PointerEventData {
  int pointerId = -1;          // -1: the mouse (primary pointer); otherwise a finger id
  Vector2 position{0, 0};      // screen pixels, origin bottom-left, y up
  Vector2 pressPosition{0, 0};
  Vector2 delta{0, 0};         // movement since the last frame
  Vector2 scrollDelta{0, 0};   // wheel turns (y > 0: away from the user)
  GameObject* pointerPress = nullptr;  // object that took the press
  bool dragging = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};

}  // namespace engine
