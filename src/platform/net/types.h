#pragma once
namespace engine {

// Registers the types of the net library and of the libraries it uses. Idempotent.
void RegisterNetTypes();

}  // namespace engine
