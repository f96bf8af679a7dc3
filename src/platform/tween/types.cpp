#include "platform/tween/types.h"

#include "platform/runtime/types.h"

namespace engine {

// No types of its own: only those of the libraries it uses.
void RegisterTweenTypes() {
  RegisterRuntimeTypes();
}

}  // namespace engine
