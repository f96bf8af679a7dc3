/*
 * Registers the engine's types first, then those of the game's libraries, and last SceneLoadData,
 * the one type this code registers itself; a library whose types the loaded scenes name needs its
 * call in this list.
 */
#include "startup/types.h"

#include "ads/types.h"
#include "analytics/types.h"
#include "startup/scene_load_data.h"
#include "core/types.h"
#include "drawing/types.h"
#include "level/types.h"
#include "model/types.h"
#include "platform/runtime/types.h"
#include "screens/types.h"
#include "platform/sdk/types.h"
#include "platform/store/types.h"
#include "platform/ui/types.h"
#include "sound/types.h"

void RegisterStartupTypes() {
  engine::RegisterRuntimeTypes();
  engine::RegisterStoreTypes();
  engine::RegisterSdkTypes();
  engine::RegisterUiTypes();
  RegisterCoreTypes();
  RegisterAnalyticsTypes();
  RegisterAdsTypes();
  RegisterModelTypes();
  RegisterSoundTypes();
  RegisterDrawingTypes();
  RegisterLevelTypes();
  RegisterScreensTypes();
  engine::RegisterTypes<SceneLoadData>();
}
