#pragma once
namespace engine {

// Registers the types of the ui library and of the libraries it uses. Idempotent.
void RegisterUiTypes();

}  // namespace engine
