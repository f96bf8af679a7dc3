#pragma once
namespace engine {

// Registers the types of the store library and of the libraries it uses. Idempotent.
void RegisterStoreTypes();

}  // namespace engine
