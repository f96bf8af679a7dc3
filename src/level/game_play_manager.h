#pragma once
// The level flow of the game scene: loads the numbered levels ("Levels/Level<n>"), puts the camera,
// the bike and the flag effect in place, runs the win flow at the flag and the loss flow at a crash,
// keeps the level index within the last level, drives the device vibration and remembers which
// level's hint is shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/render/camera.h"
#include "platform/runtime/content.h"
#include "platform/runtime/math.h"

class MotoController;

class GamePlayManager : public SingletonMono<GamePlayManager> {
  ENGINE_COMPONENT(GamePlayManager)
 public:
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::GameObject> CurrentMapLevel;
  engine::Ref<engine::Transform> Enviroment;
  engine::Ref<MotoController> motor;
  engine::Ref<engine::Transform> FxFlag;
  engine::Ref<engine::Transform> FxExplosion;
  engine::Ref<engine::GameObject> bgTopLayer;
  bool CheckWin = false;
  int32_t valueCheckAds = 0;
  int32_t LevelMax = 0;
  int32_t levelShowHint = 0;
  bool Explosion = false;
  std::string inputPattern;

  static inline int32_t countPlayLevel = 0;

  bool DonePreLoadLevel() const { return donePreLoadLevel_; }
  void SetDonePreLoadLevel(bool v) { donePreLoadLevel_ = v; }
  // The template of the last preload; empty when it found no level.
  const std::shared_ptr<const engine::Template>& PreLoadedLevel() const { return _preLoadedLevel; }

  // A level is set up for an attempt: false in a scene whose loads found no level, and after a load
  // that found none, until the next set-up.
  bool LevelReady() const { return levelReady_; }

  // "Levels/Level" followed by the one-based number of the level at zero-based `index`.
  static std::string LevelPath(int32_t index);

  void InitThis();
  void PreloadThis();
  void InitPreLoadedThis();
  void WinGame();
  void MotorExplosion(const engine::Vector3& position);
  void Vibrate();
  void VibrateDraw();
  void CancelVibrate();
  void ShowHintLevel();

  // The vibration pattern of `pattern`: comma-separated milliseconds, spaces ignored; a piece that
  // is empty or not a number is skipped with a log line.
  static std::vector<int64_t> ParsePattern(const std::string& pattern);

  void OnEnable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  engine::Routine LoadLevel();
  engine::Routine PreloadLevel();
  engine::Routine StartPreloaded();
  // Hides the level in play and returns it, to be destroyed once the new one is in place.
  engine::Ref<engine::GameObject> HideCurrentLevel();
  // A load that found no level at `path`: the level in play, if any, stays, and the bike waits.
  void KeepWithoutLevel(const std::string& path, const engine::Ref<engine::GameObject>& previous);
  // Steps shared by both ways of putting a level in place, from the level's own set-up on.
  void SetUpLevel(engine::GameObject* instance, int32_t number);
  // The template is a level: an object tree with a LevelController on its root.
  static bool IsLevelTemplate(const engine::Template* t);

  std::shared_ptr<const engine::Template> _preLoadedLevel;
  bool donePreLoadLevel_ = false;
  bool levelReady_ = false;
  bool enabledOnce_ = false;
  // Every load takes a new number; a load that finds a newer one when its template arrives gives
  // way to it, so one level instance is in the scene when loading settles.
  uint64_t loadGeneration_ = 0;
  uint64_t preloadGeneration_ = 0;
};
