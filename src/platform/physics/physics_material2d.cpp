#include "platform/physics/physics_material2d.h"

namespace engine {

ENGINE_DEFINE_RECORD(PhysicsMaterial2D, friction, bounciness)

}  // namespace engine
