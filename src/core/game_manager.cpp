/*
 * Holds the player record from loading to the last save and steers segment, shop selection and
 * scene changes around it. LoadPlayerCreated must run before Start for a segment to be assigned,
 * and a binder must be set before LoadPlayerCreated to be run by it. Saving happens after a new
 * segment, on pause and on quit, through one method that does nothing without a record.
 */
#include "core/game_manager.h"

#include "core/extensions.h"
#include "core/user_properties.h"
#include "core/utility_game.h"
#include "platform/device/application.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/text.h"
#include "platform/store/scrambled_store.h"

ENGINE_DEFINE_COMPONENT(GameManager, engine::Component, isTest, reporter)

void GameManager::Start() {
  int32_t segment = dataCreatePlayer ? dataCreatePlayer->Segment : 0;
  // GetSegmentId(0) is the lower bound for the current version. With version "1.2.3" it is 1230,
  // so a stored 1222 is replaced by 1231 to 1233, while a stored 1232 is kept.
  if (dataCreatePlayer && (segment == 0 || segment < GetSegmentId(0))) {
    int32_t n = engine::Random::Range(MinTestSegment, MaxTestSegment + 1);
    int32_t s = GetSegmentId(n);
    dataCreatePlayer->Segment = s;
    if (auto* f = IUserPropertyReporter::Current()) f->SetProperty_TestSegment(s);
    SaveDataCreatePlayer();
    engine::LogInfo("Random test segment, result: " + engine::Str(s));
  }
  engine::Application::SetTargetFrameRate(60);
}

void GameManager::LoadPlayerCreated() {
  // A repeated load frees the old record, so pointers into it go stale. The binder runs afterwards
  // and sees the new one.
  dataCreatePlayer = std::make_unique<DataCreatePlayer>(UtilityGame::LoadDataCreatePlayer());
  if (ResourcesBinder()) ResourcesBinder()();
}

std::function<void()>& GameManager::ResourcesBinder() {
  // Built on first use, so a binder can be set during static initialisation in any order.
  static std::function<void()> bind;
  return bind;
}

void GameManager::SetResourcesBinder(std::function<void()> bind) { ResourcesBinder() = std::move(bind); }

void GameManager::SaveDataCreatePlayer() {
  if (!dataCreatePlayer) return;
  UtilityGame::SaveUserData(*dataCreatePlayer);
  engine::ObscuredPrefs::Save();
}

int32_t GameManager::GetSegmentId(int32_t segmentId) { return GetSegmentId(segmentId, engine::Application::version()); }

int32_t GameManager::GetSegmentId(int32_t segmentId, const std::string& version) {
  std::string digits;
  for (char c : version)
    if (c != '.') digits += c;
  // "1.2.3" becomes 123, and segment 2 gives 1232. The product is formed in 64 bits and only then
  // cut to 32, so a long version wraps instead of overflowing.
  int64_t number = engine::ParseInt(digits).value_or(0);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(segmentId) + 10 * number));
}

void GameManager::UpdateSelectedData(const std::string& type, const std::string& typeItem, engine::Component* item) {
  auto select = [](engine::Component* c, bool on) {
    // A component that is no SelectableCell stays in the registry but gets no visual change.
    if (auto* cell = dynamic_cast<SelectableCell*>(c)) cell->SetSelected(on);
  };
  auto entry = selectedDict.find(type);
  if (entry == selectedDict.end()) {
    selectedDict[type][typeItem] = item;
    if (item) select(item, true);
    return;
  }
  auto& byItem = entry->second;
  auto slot = byItem.find(typeItem);
  if (slot == byItem.end()) {
    byItem[typeItem] = item;
    if (item) select(item, true);
    return;
  }
  // The old cell may have been destroyed, in which case there is nothing to deselect.
  if (engine::Component* old = slot->second.Get()) select(old, false);
  // A null item clears the highlight only; the slot still refers to the old cell.
  if (!item) return;
  slot->second = item;
  // Selected again a frame later, after the deselection took effect; a cell destroyed meanwhile is skipped.
  engine::Ref<engine::Component> later(item);
  // A delay of 0 still waits one frame in StartDelayMethod.
  Extensions::StartDelayMethod(this, 0, [later, select] {
    if (engine::Component* c = later.Get()) select(c, true);
  });
}

void GameManager::SetCheat() {
  isTest = true;
  if (engine::GameObject* r = reporter.Get()) r->SetActive(true);
}

void GameManager::LoadScene(TypeScene typeScene) {
  if (typeScene == TypeScene::Home) StartCoroutine(LoadYourAsyncScene(SCENE_HOME));
  else if (typeScene == TypeScene::ModePlay) StartCoroutine(LoadYourAsyncScene(SCENE_MODE_PLAY));
}

// The name is taken by value because the coroutine outlives the caller's argument. A null
// operation ends it at once.
engine::Routine GameManager::LoadYourAsyncScene(std::string sceneName) {
  auto op = engine::SceneManager::LoadSceneAsync(sceneName);
  while (op && !op->isDone()) co_await engine::NextFrame{};
}

void GameManager::OnApplicationPause(bool paused) {
  // A mobile system may end a paused app without a quit event, so pausing is a save point of its
  // own.
  if (paused) SaveDataCreatePlayer();
}

void GameManager::OnApplicationQuit() { SaveDataCreatePlayer(); }
