/*
 * Defines the reflection records for the sound table and its entries.
 */
#include "data/sound_data.h"

#include "platform/audio/audio_clip.h"
#include "platform/runtime/codecs.h"

ENGINE_DEFINE_RECORD(SoundElement, soundName, audioType, clip, volume, loop, persist, fadeInSeconds,
                     fadeOutSeconds)
ENGINE_DEFINE_RECORD(SoundData, soundElements)
