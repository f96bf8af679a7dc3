#pragma once
namespace engine {

// Registers the types of the sdk library and of the libraries it uses. Idempotent.
void RegisterSdkTypes();

}  // namespace engine
