/*
 * Routes modifier and scaling requests to the stat held under a type. Each single-stat request
 * looks its target up with Find, hands the result to Capable, which casts it to the interface the
 * request needs, and calls that interface only if the cast succeeds. The whole-collection calls
 * repeat the single-stat ones, so they write one message for each stat that lacks the interface.
 * Changing modifiers and updating the stat are separate steps: with update false, several changes
 * can be made and followed by one UpdateStatModifer.
 */
#include "model/stat_collection.h"

#include <string>

#include "core/enum_text.h"
#include "platform/runtime/log.h"

namespace {
// The messages' prefixes and suffixes, by request.
struct Messages {
  const char* missingPrefix;
  const char* missingSuffix;
  // Ends with the opening quote and needs no suffix, because Capable appends the closing quote
  // itself.
  const char* lackingPrefix;
};
constexpr Messages kAdd{"[Stats] Trying to add Stat Modifier to \"", "\", but Stats does not contain that stat",
                        "[Stats] Trying to add Stat Modifier to non modifiable stat \""};
constexpr Messages kRemove{"[Stats] Trying to remove Stat Modifier from \"",
                           "\", but StatCollection does not contain that stat",
                           "[Stats] Trying to remove Stat Modifier from non modifiable stat \""};
constexpr Messages kClear{"[Stats] Trying to clear Stat Modifiers from \"",
                          "\", but StatCollection does not contain that stat",
                          "[Stats] Trying to clear Stat Modifiers from non modifiable stat \""};
constexpr Messages kUpdate{"[Stats] Trying to Update Stat Modifiers for \"",
                           "\", but StatCollection does not contain that stat",
                           "[Stats] Trying to Update Stat Modifiers for a non modifiable stat \""};
constexpr Messages kScale{"[Stats] Trying to Scale Stat for \"", "\", but StatCollection does not contain that stat",
                          "[Stats] Trying to Scale Stat with a non scalable stat \""};

// The stat as a C, or null after writing the message of a missing stat or of one that lacks C.
template <class C>
C* Capable(const std::shared_ptr<Stat>* stat, StatType target, const Messages& m) {
  // Null means Find met no entry of this type; it is the address of the stored pointer that is
  // tested, not the pointer.
  if (!stat) {
    engine::LogInfo(m.missingPrefix + EnumText(target) + m.missingSuffix);
    return nullptr;
  }
  // An entry that stores a null pointer casts to null too, so it is reported as lacking C rather
  // than as missing.
  C* capable = dynamic_cast<C*>(stat->get());
  if (!capable) engine::LogInfo(m.lackingPrefix + EnumText(target) + "\"");
  return capable;
}
}  // namespace

// Scans in creation order and returns an address inside statDict, which is valid only until the
// vector reallocates or the entry moves. Use it at once and do not keep it.
const std::shared_ptr<Stat>* StatCollection::Find(StatType statType) const {
  for (const auto& [type, stat] : statDict)
    if (type == statType) return &stat;
  return nullptr;
}

std::shared_ptr<Stat> StatCollection::GetStat(StatType statType) const {
  const std::shared_ptr<Stat>* stat = Find(statType);
  // Hands out a shared copy, which stays valid when statDict changes later.
  return stat ? *stat : nullptr;
}

void StatCollection::AddStatModifier(StatType target, std::shared_ptr<StatModifier> mod, bool update) {
  auto* stat = Capable<IStatModifiable>(Find(target), target, kAdd);
  if (!stat) return;
  stat->AddModifier(std::move(mod));
  // Comes after the change, so that the update already sees the new modifier.
  if (update) stat->UpdateModifiers();
}

void StatCollection::RemoveStatModifier(StatType target, const std::shared_ptr<StatModifier>& mod, bool update) {
  auto* stat = Capable<IStatModifiable>(Find(target), target, kRemove);
  if (!stat) return;
  stat->RemoveModifier(mod);
  if (update) stat->UpdateModifiers();
}

void StatCollection::ClearStatModifier(StatType target, bool update) {
  auto* stat = Capable<IStatModifiable>(Find(target), target, kClear);
  if (!stat) return;
  stat->ClearModifiers();
  if (update) stat->UpdateModifiers();
}

void StatCollection::UpdateStatModifer(StatType target) {
  auto* stat = Capable<IStatModifiable>(Find(target), target, kUpdate);
  if (stat) stat->UpdateModifiers();
}

void StatCollection::ScaleStat(StatType target, int32_t level) {
  auto* stat = Capable<IStatScalable>(Find(target), target, kScale);
  // A float holds integers exactly up to 16777216; level 16777217 arrives as 16777216.
  if (stat) stat->ScaleStat(static_cast<float>(level));
}

// By index: a stat created while the walk runs cannot invalidate it.
void StatCollection::ClearStatModifiers(bool update) {
  // The size is read again on each pass, so a stat appended during the walk is cleared as well.
  for (size_t i = 0; i < statDict.size(); ++i) ClearStatModifier(statDict[i].first, update);
}

void StatCollection::UpdateStatModifiers() {
  for (size_t i = 0; i < statDict.size(); ++i) UpdateStatModifer(statDict[i].first);
}

void StatCollection::ScaleStatCollection(int32_t level) {
  for (size_t i = 0; i < statDict.size(); ++i) ScaleStat(statDict[i].first, level);
}
