#pragma once
#include <functional>

#include "platform/runtime/object.h"

namespace DrawMesh {

class DrawController;

// A listener on the freezing event of the controller that was current when it started listening, for
// components that hold still or pause while a stroke is drawn. Stop (or destruction) removes it.
class FreezingListener {
 public:
  FreezingListener() = default;
  FreezingListener(const FreezingListener&) = delete;
  FreezingListener& operator=(const FreezingListener&) = delete;
  ~FreezingListener() { Stop(); }
  // Does nothing without a controller.
  void Listen(std::function<void(bool)> handler);
  void Stop();

 private:
  engine::Ref<DrawController> controller_;
  int id_ = 0;
};

}  // namespace DrawMesh
