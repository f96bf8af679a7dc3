#pragma once
// Inside the runtime library only (object.cpp, scene.cpp): the frame loop's bookkeeping of live and
// destroyed objects, which the object and scene code drive.
#include <memory>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"

namespace engine::detail {

struct RuntimeLifecycle {
  static void ComponentBecameLive(Component* c) { Runtime::Get().ComponentBecameLive(c); }
  static void ComponentLeftLive(Component* c) { Runtime::Get().ComponentLeftLive(c); }
  static void QueueDestroy(GameObject* go) { Runtime::Get().QueueDestroy(go); }
  static void QueueDestroy(Component* c) { Runtime::Get().QueueDestroy(c); }
  static void DestroyNow(GameObject* go) { Runtime::Get().DestroyNow(go); }
  static void DestroyAll(std::vector<GameObject*> roots) { Runtime::Get().DestroyAll(std::move(roots)); }
  static void ReleaseScene(std::unique_ptr<Scene> scene) { Runtime::Get().ReleaseScene(std::move(scene)); }
  static bool InFrame() { return Runtime::Get().inFrame(); }
  // Keeps freed memory allocated while it lives: for walks over hooks that hold raw pointers.
  using HoldFrees = Runtime::HoldFrees;
};

}  // namespace engine::detail
