/*
 * Changes the player record and passes some changes on to analytics. Timestamp and ad-count
 * setters store first, then report if a reporter exists; skin methods choose between trail and
 * skin fields by type and report nothing.
 */
#include "core/data_create_player.h"

#include <algorithm>

#include "core/user_properties.h"
#include "platform/runtime/codecs.h"

ENGINE_DEFINE_RECORD(DataCreatePlayer, createdTimestamp, lastTimeLogin, interstitialAds, numberAds, isRemoveAds,
                     Segment, currentSkinSelected, currentTrailSelected, inventoryNew)

void DataCreatePlayer::SetCreatedTimestamp(int64_t v) {
  // The value is stored even when there is no reporter; writing the public field directly would
  // skip the report.
  createdTimestamp = v;
  if (auto* f = IUserPropertyReporter::Current()) f->SetProperty_CreatedTimestamp(v);
}

void DataCreatePlayer::SetNumberAds(int32_t v) {
  numberAds = v;
  if (auto* f = IUserPropertyReporter::Current()) f->SetProperty_RewardAdsWatchCount(v);
}

void DataCreatePlayer::SetInterstititialAdsCount(int32_t v) {
  interstitialAds = v;
  if (auto* f = IUserPropertyReporter::Current()) f->SetProperty_InterstitialAdsCount(v);
}

// Does not look at the owned lists, so selecting and owning are separate steps.
void DataCreatePlayer::SetCurrentSkin(const DataSkin& dataSkin) {
  if (dataSkin.type == TypeSkin::Trail) currentTrailSelected = dataSkin.id;
  else currentSkinSelected = dataSkin.id;
}

void DataCreatePlayer::AddSkinByType(const DataSkin& dataSkin) {
  auto& list = GetSkinBoughtCount(dataSkin.type);
  // The list is a reference into the inventory, so the id is added to the record itself; an id
  // already there is not added twice.
  if (std::find(list.begin(), list.end(), dataSkin.id) == list.end()) list.push_back(dataSkin.id);
}

std::vector<int32_t>& DataCreatePlayer::GetSkinBoughtCount(TypeSkin type) {
  return type == TypeSkin::Trail ? inventoryNew.trailBought : inventoryNew.skinBought;
}
