#include "platform/ui/ui_system.h"

namespace engine {

// Without an input layer there are no pointers; tests and tools set a pointer source.
UiPointerFrame ReadInputPointers() { return {}; }

}  // namespace engine
