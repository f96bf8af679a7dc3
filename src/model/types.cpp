/*
 * Registers types library by library, the runtime's first and the model's own last, then hands the
 * game manager a callback.
 */
#include "model/types.h"

#include "analytics/types.h"
#include "core/game_manager.h"
#include "core/types.h"
#include "model/base_level.h"
#include "model/data_item_artifact.h"
#include "model/resources_util.h"
#include "platform/runtime/types.h"

// The binder looks up the ResourcesUtil instance each time it runs, not here, so a null instance
// then means nothing is initialised.
void RegisterModelTypes() {
  engine::RegisterRuntimeTypes();
  RegisterCoreTypes();
  RegisterAnalyticsTypes();
  engine::RegisterTypes<ResourcesUtil, BaseLevel, DataItemArtifact>();
  GameManager::SetResourcesBinder([] {
    if (ResourcesUtil* r = ResourcesUtil::Instance()) r->InitResources();
  });
}
