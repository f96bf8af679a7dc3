/*
 * One call runs the engine, core and data registrations before adding SoundManager, the one type
 * this library registers itself.
 */
#include "sound/types.h"

#include "core/types.h"
#include "data/types.h"
#include "platform/audio/types.h"
#include "platform/runtime/types.h"
#include "platform/store/types.h"
#include "sound/sound_manager.h"

void RegisterSoundTypes() {
  engine::RegisterRuntimeTypes();
  engine::RegisterAudioTypes();
  engine::RegisterStoreTypes();
  RegisterCoreTypes();
  RegisterDataTypes();
  engine::RegisterTypes<Parlow::Sound::SoundManager>();
}
