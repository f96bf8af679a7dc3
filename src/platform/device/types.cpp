#include "platform/device/types.h"

#include "platform/render/types.h"
#include "platform/runtime/types.h"

namespace engine {

// No types of its own: only those of the libraries it uses.
void RegisterDeviceTypes() {
  RegisterRuntimeTypes();
  RegisterRenderTypes();
}

}  // namespace engine
