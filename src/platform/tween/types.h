#pragma once
namespace engine {

// Registers the types of the tween library and of the libraries it uses. Idempotent.
void RegisterTweenTypes();

}  // namespace engine
