#include "platform/net/types.h"

#include "platform/runtime/types.h"

namespace engine {

// No types of its own: only those of the libraries it uses.
void RegisterNetTypes() {
  RegisterRuntimeTypes();
}

}  // namespace engine
