#include "platform/runtime/types.h"

#include "platform/runtime/object.h"

namespace engine {

void RegisterRuntimeTypes() {
  RegisterTypes<Component, Transform>();
}

}  // namespace engine
