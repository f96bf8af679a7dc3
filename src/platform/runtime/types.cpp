/*
 * Passes the Component and Transform types to the runtime's type registration.
 */
#include "platform/runtime/types.h"

#include "platform/runtime/object.h"
#include "platform/runtime/transform.h"

namespace engine {

void RegisterRuntimeTypes() {
  RegisterTypes<Component, Transform>();
}

}  // namespace engine
