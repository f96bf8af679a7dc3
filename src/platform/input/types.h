#pragma once
namespace engine {

// Registers the types of the input library and of the libraries it uses. Idempotent.
void RegisterInputTypes();

}  // namespace engine
