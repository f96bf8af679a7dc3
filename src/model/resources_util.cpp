/*
 * Changes and reads user resources by kind and item id, working on the lists inside the current
 * player record. Bind connects the holders to those lists and sets their callbacks: the amounts
 * post change events, while artifacts and fragments save the record. Lookups through GetResource
 * first check whether the record was replaced, so a holder is rebound before its values are used.
 * InitResources has to run first, since nothing else here creates holders.
 */
#include "model/resources_util.h"

#include "analytics/base_tracking.h"
#include "core/enum_text.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "platform/runtime/codecs.h"

ENGINE_DEFINE_COMPONENT(ResourcesUtil, engine::Component)

void ReportResourceChange(TypeResources kind, int32_t id, const std::string& source, int64_t value,
                          TypeActionResources action) {
  BaseTracking* host = BaseTracking::Instance();
  // Tracking is optional: without a host or its firebase object the report is dropped and the
  // amounts are unaffected.
  FirebaseTrackingBase* firebase = host ? host->firebase() : nullptr;
  if (!firebase) return;
  // The event takes the amount through Low32, while the holders are changed by the full 64-bit
  // value.
  firebase->UpdateResource(EnumText(kind), EnumText(static_cast<TypeResourcesValue>(id)), source, Low32(value),
                           action);
}

namespace {

// Null without a manager or without a record; asked afresh each time, because the manager may have
// exchanged the record.
DataCreatePlayer* CurrentRecord() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->dataCreatePlayer.get() : nullptr;
}

void PostChange(EventID id) {
  EventDispatcher* dispatcher = EventDispatcher::Instance();
  EventDispatcherExtension::PostEvent(dispatcher, id);
}

// Without a record a holder falls back to a list of its own: it is never left pointing into a
// record that is gone.
template <class Holder, class List>
void BindList(Holder* holder, List* list) {
  if (list) holder->SetValue(list);
  else holder->Unbind();
}

}  // namespace

void ResourcesUtil::InitResources() { Bind(CurrentRecord()); }

// Runs again for each replaced record. CreateOrGetResource then returns the existing holders, and
// the callbacks are assigned anew, not added to the earlier ones.
void ResourcesUtil::Bind(DataCreatePlayer* record) {
  // Stored even when null, so RebindIfReplaced sees no difference until a record appears.
  boundRecord = record;
  // The inventory is part of the record, so the lists bound below live only as long as the record
  // does.
  Inventory* inv = record ? &record->inventoryNew : nullptr;
  auto* amounts = CreateOrGetResource<Amounts>(TypeResources::Resources);
  BindList(amounts, inv ? &inv->resources : nullptr);
  amounts->eventChangeValue = [](int32_t id, int64_t) {
    switch (id) {
      case 0: PostChange(EventID::ChangeGold); break;
      case 1: PostChange(EventID::ChangeGem); break;
      case 2: PostChange(EventID::ChangeStamina); break;
      // Other ids, such as 3, post no event.
      default: break;
    }
  };
  auto* artifacts = CreateOrGetResource<Stacks>(TypeResources::Artifact);
  BindList(artifacts, inv ? &inv->artifacts : nullptr);
  // Whenever the holder raises this, the record is saved, whatever save flag was passed to
  // SubResource.
  artifacts->eventChangeValue = [](int32_t, int64_t) { SaveRecord(); };
  auto* fragments = CreateOrGetResource<Stacks>(TypeResources::Fragment);
  BindList(fragments, inv ? &inv->fragments : nullptr);
  fragments->eventChangeValue = [](int32_t, int64_t) { SaveRecord(); };
}

void ResourcesUtil::RebindIfReplaced() {
  if (resourceDict.empty()) return;  // not initialised: nothing to bind
  DataCreatePlayer* current = CurrentRecord();
  // This also covers a record that has gone: null differs from the old address, and Bind then
  // detaches the holders.
  if (current != boundRecord) Bind(current);
}

void ResourcesUtil::SaveRecord() {
  if (GameManager* gm = GameManager::Instance()) gm->SaveDataCreatePlayer();
}

// The map keeps ownership of the holder. The pointer stays the same across a rebind, but the list
// behind it may change.
UserResource* ResourcesUtil::GetResource(TypeResources resourceType) {
  RebindIfReplaced();
  auto it = resourceDict.find(resourceType);
  return it == resourceDict.end() ? nullptr : it->second.get();
}

bool ResourcesUtil::CheckResource(TypeResources type, int32_t id, int64_t value) {
  // Answered before any lookup, so None passes even when there are no holders yet.
  if (type == TypeResources::None) return true;
  UserResource* holder = GetResource(type);
  // Holding exactly the asked amount is enough: with 50 held, 50 passes and 51 does not.
  return holder && holder->GetValue(id) >= value;
}

int64_t ResourcesUtil::GetResource(TypeResourcesValue type) {
  UserResource* holder = GetResource(TypeResources::Resources);
  // The 0 for a missing holder cannot be told apart from an amount of 0.
  return holder ? holder->GetValue(static_cast<int32_t>(type)) : 0;
}

// Fetch the list anew for each use: a later lookup may bind the holder to another record.
std::vector<ItemStack>* ResourcesUtil::GetResourceArtifact() {
  auto* holder = GetResource<Stacks>(TypeResources::Artifact);
  return holder ? &holder->CollectionsValue() : nullptr;
}

std::vector<ItemStack>* ResourcesUtil::GetResourceArtifactFragment() {
  auto* holder = GetResource<Stacks>(TypeResources::Fragment);
  return holder ? &holder->CollectionsValue() : nullptr;
}

void ResourcesUtil::AddResource(TypeResources resourcesType, int32_t id, int64_t value, const std::string& source,
                                bool isBuy, bool /*isSave*/) {
  AddResourceQuiet(resourcesType, id, value, true);
  ReportResourceChange(resourcesType, id, source, value, isBuy ? TypeActionResources::Buy : TypeActionResources::Earn);
}

void ResourcesUtil::AddResource(const Item& item, const std::string& source, bool isBuy, bool isSave) {
  AddResource(item.type, item.id, item.value, source, isBuy, isSave);
}

void ResourcesUtil::AddResource(const std::vector<Item>& items, const std::string& source, bool isBuy, bool isSave) {
  // Items go through one by one, each with its own save and report: three items ask for three
  // saves, besides those of the callbacks.
  for (const Item& item : items) AddResource(item, source, isBuy, isSave);
}

void ResourcesUtil::SubResource(TypeResources type, int32_t idItemOrIdInventory, int64_t value,
                                const std::string& source, const std::string& /*sourceId*/, bool save) {
  // Nothing here tests whether the amount suffices; CheckResource is the call for that.
  ReportResourceChange(type, idItemOrIdInventory, source, value, TypeActionResources::Spend);
  SubResourceQuiet(type, idItemOrIdInventory, value, save);
}

void ResourcesUtil::SubResource(const Item& item, const std::string& source, const std::string& sourceId, bool save) {
  SubResource(item.type, item.id, item.value, source, sourceId, save);
}

// A kind without holder adds nothing, and the record is saved all the same.
void ResourcesUtil::AddResourceQuiet(TypeResources resourcesType, int32_t id, int64_t value, bool save) {
  // The try block covers the lookup, the change and the save. If the save throws, the added amount
  // stays in the holder.
  try {
    if (UserResource* holder = GetResource(resourcesType)) holder->AddValue(id, value);
    if (save) SaveRecord();
  } catch (...) {
  }
}

// A kind without holder subtracts nothing and saves nothing.
void ResourcesUtil::SubResourceQuiet(TypeResources type, int32_t id, int64_t value, bool save) {
  try {
    UserResource* holder = GetResource(type);
    if (!holder) return;
    holder->SubValue(id, value);
    // Saved after the change, so that the written record holds the reduced amount.
    if (save) SaveRecord();
  } catch (...) {
  }
}
