#include "platform/store/types.h"

#include "platform/runtime/types.h"

namespace engine {

// No types of its own: only those of the libraries it uses.
void RegisterStoreTypes() {
  RegisterRuntimeTypes();
}

}  // namespace engine
