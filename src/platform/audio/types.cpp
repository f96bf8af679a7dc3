/*
 * Registers the runtime's types first, then the audio source component.
 */
#include "platform/audio/types.h"

#include "platform/audio/audio_source.h"
#include "platform/runtime/types.h"

namespace engine {

void RegisterAudioTypes() {
  RegisterRuntimeTypes();
  RegisterTypes<AudioSource>();
}

}  // namespace engine
