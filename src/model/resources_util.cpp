#include "model/resources_util.h"

#include "core/game_manager.h"

ENGINE_DEFINE_COMPONENT(ResourcesUtil, engine::Component)

void ResourcesUtil::InitResources() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->dataCreatePlayer) return;
  Inventory& inv = gm->dataCreatePlayer->inventoryNew;
  resources_ = &inv.resources;
  artifacts_ = &inv.artifacts;
  fragments_ = &inv.fragments;
}
