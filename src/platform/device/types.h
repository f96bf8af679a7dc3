#pragma once
namespace engine {

// Registers the types of the device library and of the libraries it uses. Idempotent.
void RegisterDeviceTypes();

}  // namespace engine
