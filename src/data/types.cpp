/*
 * Registers the reflected types of the game data library in one call, after those of the runtime,
 * store, audio, render and core libraries.
 */
#include "data/types.h"

#include "core/types.h"
#include "data/csv_helper.h"
#include "data/data_skin.h"
#include "data/load_resources_controller.h"
#include "data/reward_unlock_data.h"
#include "data/serializable_dictionary.h"
#include "data/sound_data.h"
#include "platform/audio/types.h"
#include "platform/render/types.h"
#include "platform/runtime/types.h"
#include "platform/store/types.h"

void RegisterDataTypes() {
  engine::RegisterRuntimeTypes();
  engine::RegisterStoreTypes();
  engine::RegisterAudioTypes();
  engine::RegisterRenderTypes();
  RegisterCoreTypes();
  engine::RegisterTypes<CSVHelper, LoadDataHelper, LoadResourcesController>();
  // WrapData is a template, so the instantiation in use is listed beside the plain record it
  // wraps.
  engine::RegisterTypes<SkinData, SoundElement, SoundData, DataRewardUnlock, WrapData<DataRewardUnlock>,
                        RewardUnlockData, StringIntDictionary, StringStringDictionary>();
}
