#pragma once
namespace engine {

// Registers the types of the runtime library and of the libraries it uses. Idempotent.
void RegisterRuntimeTypes();

}  // namespace engine
