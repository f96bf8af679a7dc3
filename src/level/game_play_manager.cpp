/*
 * Runs one level after another: a coroutine loads the template for the saved level index, hides
 * the old level, sets up the new instance and destroys the old one a frame later. A preloaded
 * template can take the place of the load, and both routes meet in SetUpLevel. Winning and
 * crashing raise CheckWin or Explosion, which turn new loads away until a delayed callback clears
 * the flag and opens the end window. Generation counters settle overlapping loads in favour of the
 * latest, and levelReady_ tells the bike whether an attempt can be decided.
 */
#include "level/game_play_manager.h"

#include "core/extensions.h"
#include "core/level_catalog.h"
#include "core/player_prefabs.h"
#include "level/level_controller.h"
#include "level/level_drawing.h"
#include "level/level_run.h"
#include "level/level_screens.h"
#include "level/level_services.h"
#include "level/moto_controller.h"
#include "platform/device/application.h"
#include "platform/device/vibration.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/template.h"
#include "platform/runtime/text.h"
#include "platform/runtime/transform.h"
#include "sound/sound_manager.h"

using engine::GameObject;
using engine::Ref;
using engine::Routine;
using Parlow::Sound::SoundManager;
using Parlow::Sound::SoundName;

ENGINE_DEFINE_COMPONENT(GamePlayManager, engine::Component, mainCamera, CurrentMapLevel, Enviroment, motor, FxFlag,
                        FxExplosion, bgTopLayer, CheckWin, valueCheckAds, LevelMax, levelShowHint, Explosion,
                        inputPattern)

std::string GamePlayManager::LevelPath(int32_t index) { return LevelCatalog::Path(index); }

// Looks at the root object only, and a null template counts as no level, so a failed load and a
// wrong asset take the same path. SetUpLevel relies on this check when it uses the controller
// without a null test.
bool GamePlayManager::IsLevelTemplate(const engine::Template* t) {
  if (!t) return false;
  for (const auto& c : t->root.components)
    if (c.type && c.type->IsA(LevelController::StaticType())) return true;
  return false;
}

void GamePlayManager::OnEnable() {
  // Showing the object again must not start another load over the level in play.
  if (enabledOnce_) return;
  enabledOnce_ = true;
  // The scene's camera, when the content leaves the reference empty.
  if (!mainCamera) mainCamera = engine::Camera::main();
  level::InstallDrawPlay();
  InitThis();
  engine::Vibration::Init();
  if (bgTopLayer) Extension::Hide(bgTopLayer.Get());
  levelShowHint = 0;
}

void GamePlayManager::InitThis() { StartCoroutine(LoadLevel()); }

Ref<GameObject> GamePlayManager::HideCurrentLevel() {
  Ref<GameObject> previous = CurrentMapLevel;
  if (previous) Extension::Hide(previous.Get());
  return previous;
}

Routine GamePlayManager::LoadLevel() {
  // While an end is being played out nothing may load: after a win the saved index moves on only
  // in WinGame's delayed callback, so a load now would bring the same level back.
  if (CheckWin || Explosion) co_return;
  const uint64_t generation = ++loadGeneration_;
  // The saved index counts from zero and n from one: index 4 shows level 5 and loads
  // "Levels/Level5".
  const int32_t n = PlayerDataPrefabs::CURRENT_LEVEL() + 1;
  level::LevelScreens::ShowGamePlayUI(n);
  level::ResetDrawing();
  Ref<GameObject> previous = HideCurrentLevel();
  const std::string path = LevelPath(n - 1);
  auto request = engine::Resources::LoadAsync<engine::Template>(path);
  while (!request->isDone()) co_await engine::NextFrame{};
  // A later load has begun meanwhile: it hides and replaces what this one would have.
  if (generation != loadGeneration_) co_return;
  if (!IsLevelTemplate(request->asset().get())) {
    KeepWithoutLevel(path, previous);
    co_return;
  }
  GameObject* instance = engine::Instantiate(*request->asset(), Enviroment.Get());
  SetUpLevel(instance, n);
  co_await engine::NextFrame{};
  if (previous) engine::Destroy(previous.Get());
}

void GamePlayManager::KeepWithoutLevel(const std::string& path, const Ref<GameObject>& previous) {
  // No attempt begins: the bike waits where it is, and nothing is decided or reported.
  levelReady_ = false;
  if (motor) motor->Hold();
  if (previous) {
    // LoadLevel hid this level before it knew whether the new one existed.
    Extension::Show(previous.Get());
    engine::LogError("[GamePlayManager] \"" + path +
                     "\" is missing or is not a level template; the current level stays");
  } else {
    engine::LogError("[GamePlayManager] \"" + path +
                     "\" is missing or is not a level template; there is no level to play");
  }
}

void GamePlayManager::SetUpLevel(GameObject* instance, int32_t n) {
  CurrentMapLevel = instance;
  levelReady_ = true;
  // Not null, since both callers pass an instance of a template that IsLevelTemplate accepted.
  LevelController* controller = instance->GetComponent<LevelController>();
  controller->InitThis();
  if (mainCamera && controller->posCam) {
    engine::Transform& cam = mainCamera->transform();
    cam.SetPosition(controller->posCam->position());
    cam.SetEulerAngles(controller->posCam->eulerAngles());
  }
  if (motor) {
    Extension::Show(motor.Get());
    // Init freezes the bike and puts its wheels back before the body is moved to the start.
    // posStartMotor may be missing; then the bike keeps its position, though its rotation is still
    // reset.
    motor->Init();
    motor->transform().SetLocalEulerAngles(engine::Vector3(0));
    if (controller->posStartMotor) {
      engine::Vector3 start = controller->posStartMotor->position();
      start.y += 0.03f;
      motor->transform().SetPosition(start);
    }
  }
  if (FxFlag && controller->flagObject) FxFlag->SetPosition(controller->flagObject->position());
  if (FxExplosion) Extension::Hide(FxExplosion.Get());
  // Comes after the level, the bike and the flag effect have been posed, so the rebuilt physics
  // world starts from those poses.
  engine::PhysicsWorld::Of(*instance).Rebuild();
  level::ILevelServices::Get().EventLevelCheck(level::kLevelStart, n);
  level::LevelScreens::ShowShopButton();
  level::ILevelServices::Get().LoadBannerAds();
  level::LevelRun::Started(n);
}

void GamePlayManager::PreloadThis() { StartCoroutine(PreloadLevel()); }

Routine GamePlayManager::PreloadLevel() {
  const uint64_t generation = ++preloadGeneration_;
  donePreLoadLevel_ = false;
  const std::string path = LevelPath(PlayerDataPrefabs::CURRENT_LEVEL());
  auto request = engine::Resources::LoadAsync<engine::Template>(path);
  while (!request->isDone()) co_await engine::NextFrame{};
  // An older preload leaves both the template and the done flag to the newer one.
  if (generation != preloadGeneration_) co_return;
  if (IsLevelTemplate(request->asset().get())) {
    _preLoadedLevel = request->asset();
  } else {
    engine::LogError("[GamePlayManager] \"" + path + "\" is missing or is not a level template; nothing is preloaded");
    _preLoadedLevel = nullptr;
  }
  // Also set when no level was found: false means not finished, true with an empty template means
  // there is nothing to use, and StartPreloaded tells the two apart.
  donePreLoadLevel_ = true;
}

void GamePlayManager::InitPreLoadedThis() { StartCoroutine(StartPreloaded()); }

Routine GamePlayManager::StartPreloaded() {
  co_await engine::WaitForEndOfFrame{};
  co_await engine::WaitForEndOfFrame{};
  // A preload that has not finished by now is not waited for; the normal load starts instead.
  if (!donePreLoadLevel_) {
    engine::LogInfo("Normal Load");
    InitThis();
    co_return;
  }
  engine::LogInfo("Pre Load");
  if (CheckWin || Explosion) co_return;
  if (!_preLoadedLevel) {
    // The preload found no level: the normal load reports it and keeps the current level.
    InitThis();
    co_return;
  }
  // Makes any load still waiting for its template give way, as a newer LoadLevel would.
  ++loadGeneration_;
  const int32_t n = PlayerDataPrefabs::CURRENT_LEVEL() + 1;
  level::LevelScreens::ShowGamePlayUI(n);
  level::ResetDrawing();
  Ref<GameObject> previous = HideCurrentLevel();
  GameObject* instance = engine::Instantiate(*_preLoadedLevel);
  SetUpLevel(instance, n);
  co_await engine::NextFrame{};
  if (previous) engine::Destroy(previous.Get());
}

// The win is reported and decided at once, under the number of the level just passed; the saved
// index moves on 1.5 seconds later.
void GamePlayManager::WinGame() {
  CheckWin = true;
  if (FxFlag) Extension::Show(FxFlag.Get());
  if (CurrentMapLevel)
    if (auto* controller = CurrentMapLevel->GetComponent<LevelController>()) controller->HideGameobject();
  Vibrate();
  level::ILevelServices::Get().EventLevelCheck(level::kLevelPassed, PlayerDataPrefabs::CURRENT_LEVEL() + 1);
  level::LevelRun::Decided(level::LevelOutcome::Win);
  Extensions::StartDelayMethodRealTime(this, 1.5f, [this] {
    SoundManager::StopAllMusic();
    int32_t next = PlayerDataPrefabs::CURRENT_LEVEL() + 1;
    // LevelMax is compared with a zero-based index: if it is 29, index 28 goes on to 29, and 29
    // stays at 29.
    if (next > LevelMax) next = LevelMax;
    PlayerDataPrefabs::SetCURRENT_LEVEL(next);
    CheckWin = false;
    if (motor) Extension::Hide(motor.Get());
    if (FxFlag) Extension::Hide(FxFlag.Get());
    level::LevelScreens::HideUI();
    level::LevelScreens::OpenWinUI();
  });
}

void GamePlayManager::MotorExplosion(const engine::Vector3& position) {
  SoundManager::PlaySound(SoundName::Explosion);
  if (FxExplosion) {
    FxExplosion->SetPosition(position);
    Extension::Show(FxExplosion.Get());
  }
  Vibrate();
  // A crash after the win still gets its sound, effect and vibration but is not counted as a loss.
  if (CheckWin) return;
  level::ILevelServices::Get().LevelFailed(PlayerDataPrefabs::CURRENT_LEVEL() + 1);
  Explosion = true;
  level::LevelRun::Decided(level::LevelOutcome::Lose);
  Extensions::StartDelayMethodRealTime(this, 3.0f, [this] {
    Explosion = false;
    level::LevelScreens::HideUI();
    level::LevelScreens::OpenLoseUI();
  });
}

void GamePlayManager::Vibrate() {
  if (PlayerDataPrefabs::VIBRATE() && engine::Application::isMobilePlatform()) engine::Vibration::Vibrate(100);
}

// Splits at commas after dropping spaces: "0, 20,x,30" gives 0, 20, 30 and one warning for "x".
// Empty text still yields one empty piece, so it warns once and returns an empty list.
std::vector<int64_t> GamePlayManager::ParsePattern(const std::string& pattern) {
  std::string text;
  for (char c : pattern)
    if (c != ' ') text += c;
  std::vector<int64_t> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (auto value = engine::ParseInt64(piece)) out.push_back(*value);
    else engine::LogWarning("[GamePlayManager] vibration pattern \"" + pattern + "\": \"" + piece +
                            "\" is not a number of milliseconds; skipped");
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

void GamePlayManager::VibrateDraw() {
  if (!PlayerDataPrefabs::VIBRATE()) return;
  std::vector<int64_t> pattern = ParsePattern(inputPattern);
  if (!pattern.empty()) engine::Vibration::VibratePattern(pattern, 0);
}

void GamePlayManager::CancelVibrate() {
  if (PlayerDataPrefabs::VIBRATE()) engine::Vibration::Cancel();
}

void GamePlayManager::ShowHintLevel() {
  if (!CurrentMapLevel) return;
  // Remembered so that LevelController::InitThis shows the hint again when this same level is set
  // up anew.
  levelShowHint = PlayerDataPrefabs::CURRENT_LEVEL();
  if (auto* controller = CurrentMapLevel->GetComponent<LevelController>()) controller->ShowTutLevel();
}

void GamePlayManager::OnApplicationPause(bool) {
  if (PlayerDataPrefabs::VIBRATE()) engine::Vibration::Cancel();
}

void GamePlayManager::OnApplicationQuit() { engine::Vibration::Cancel(); }
