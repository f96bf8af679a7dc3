#include "platform/input/types.h"

#include "platform/render/types.h"
#include "platform/runtime/types.h"
#include "platform/store/types.h"

namespace engine {

// No types of its own: only those of the libraries it uses.
void RegisterInputTypes() {
  RegisterRuntimeTypes();
  RegisterRenderTypes();
  RegisterStoreTypes();
}

}  // namespace engine
