#pragma once
// The stroke controller's events: listeners are called synchronously in the order they were added.
// A raise works on a snapshot, so a listener added or removed by another listener takes effect at the
// next raise.
#include <functional>
#include <utility>
#include <vector>

namespace DrawMesh {

template <class... Args>
class DrawEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = int;

  ListenerId AddListener(Listener listener) {
    listeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }
  void RemoveListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->first == id) {
        listeners_.erase(it);
        return;
      }
  }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    auto snapshot = listeners_;
    for (auto& [id, listener] : snapshot)
      if (listener) listener(args...);
  }

 private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace DrawMesh
