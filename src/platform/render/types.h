#pragma once
namespace engine {

// Registers the types of the render library and of the libraries it uses. Idempotent.
void RegisterRenderTypes();

}  // namespace engine
