#pragma once
namespace engine {

// Registers the types of the audio library and of the libraries it uses. Idempotent.
void RegisterAudioTypes();

}  // namespace engine
