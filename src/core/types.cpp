/*
 * Fills the type registry in one call, the engine libraries first, beginning with the runtime, and
 * the core's own types after them.
 */
#include "core/types.h"

#include "core/data_create_player.h"
#include "core/event_dispatcher.h"
#include "core/game_helper.h"
#include "core/game_manager.h"
#include "core/inventory.h"
#include "core/skin_item.h"
#include "core/smart_pool.h"
#include "core/time_in_game.h"
#include "core/time_manager.h"
#include "platform/device/types.h"
#include "platform/net/types.h"
#include "platform/render/types.h"
#include "platform/runtime/types.h"
#include "platform/store/types.h"
#include "platform/ui/types.h"

void RegisterCoreTypes() {
  engine::RegisterRuntimeTypes();
  engine::RegisterStoreTypes();
  engine::RegisterDeviceTypes();
  engine::RegisterNetTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  // Nothing here discovers types by itself: a new core type becomes known through this function
  // once it is named in one of these two lists.
  engine::RegisterTypes<EventDispatcher, GameManager, GameStates, PoolIdentify, SmartPool, TimeManager>();
  engine::RegisterTypes<DataCreatePlayer, DataSkin, Inventory, ItemInventory, ItemResources, ItemArtifact, ItemStack,
                        ItemDistinc, TimeInGame, ShortTimeInGame, TimeCoolDown, NetworkTimeSettings>();
}
