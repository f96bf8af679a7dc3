#pragma once
namespace engine {

// Registers the types of the physics library and of the libraries it uses. Idempotent.
void RegisterPhysicsTypes();

}  // namespace engine
