#include "platform/sdk/types.h"

#include "platform/input/types.h"
#include "platform/render/types.h"
#include "platform/runtime/types.h"
#include "platform/store/types.h"

namespace engine {

// No types of its own: only those of the libraries it uses.
void RegisterSdkTypes() {
  RegisterRuntimeTypes();
  RegisterStoreTypes();
  RegisterRenderTypes();
  RegisterInputTypes();
}

}  // namespace engine
