#pragma once
// The persisted player record: JSON of its public fields in declaration order, kept by the game
// manager in the scrambled store.
#include <cstdint>
#include <vector>

#include "core/inventory.h"
#include "core/skin_item.h"
#include "core/time_in_game.h"
#include "platform/runtime/reflection.h"

class DataCreatePlayer {
 public:
  int64_t createdTimestamp = 0;  // Unix seconds of the first start; 0 or less: not set yet
  // Never written by the game; stored as a default TimeInGame (31/12/9999 23:59:59).
  TimeInGame lastTimeLogin;
  int32_t interstitialAds = 0;
  int32_t numberAds = 0;
  bool isRemoveAds = false;
  int32_t Segment = 0;
  int32_t currentSkinSelected = 1;
  int32_t currentTrailSelected = 11;
  Inventory inventoryNew;

  Inventory& GetInventory() { return inventoryNew; }
  void SetInventory(Inventory v) { inventoryNew = std::move(v); }
  // The setters below also report their user property to analytics, also for an unchanged value.
  int64_t CreatedTimestamp() const { return createdTimestamp; }
  void SetCreatedTimestamp(int64_t v);
  int32_t NumberAds() const { return numberAds; }
  void SetNumberAds(int32_t v);
  int32_t InterstititialAdsCount() const { return interstitialAds; }
  void SetInterstititialAdsCount(int32_t v);

  void SetCurrentSkin(const DataSkin& dataSkin);
  void AddSkinByType(const DataSkin& dataSkin);
  // The owned-id list itself (trails for Trail, skins otherwise).
  std::vector<int32_t>& GetSkinBoughtCount(TypeSkin type);

  ENGINE_REFLECT(DataCreatePlayer)
};
