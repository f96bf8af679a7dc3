#pragma once
// The persistent game manager: owns the player record for the whole run, saves it on the save
// triggers, assigns the A/B test segment once per app version and keeps the shop's selection registry.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/data_create_player.h"
#include "core/selectable_cell.h"
#include "core/singleton.h"

enum class TypeScene : int32_t { Home = 0, ModePlay = 1 };
ENGINE_ENUM(TypeScene, Home, ModePlay)

class GameManager : public SingletonMonoDontDestroy<GameManager> {
  ENGINE_COMPONENT(GameManager)
 public:
  // Null until LoadPlayerCreated.
  std::unique_ptr<DataCreatePlayer> dataCreatePlayer;
  static constexpr const char* SCENE_MODE_PLAY = "ModePlay";
  static constexpr const char* SCENE_HOME = "Home";
  bool isTest = false;
  engine::Ref<engine::GameObject> reporter;
  static constexpr int32_t MinTestSegment = 1;
  static constexpr int32_t MaxTestSegment = 3;
  // Per category and item key, the cell that shows the selected item. The component must also be
  // a SelectableCell.
  std::map<std::string, std::map<std::string, engine::Ref<engine::Component>>> selectedDict;

  // Test segment, then frame rate.
  void Start() override;
  // Loads the record, then runs the resources binder.
  void LoadPlayerCreated();
  // What LoadPlayerCreated runs once the record is loaded: the model library, above the core, binds
  // its resource registry to the record's inventory here (RegisterModelTypes). None: nothing is bound.
  static void SetResourcesBinder(std::function<void()> bind);
  // Nothing calls these: Init sets nothing up, and the game never runs inside an editor.
  void Init() {}
  bool IsEditor() const { return false; }
  void SaveDataCreatePlayer();
  // segmentId + 10 x the app version with its dots removed (0 when that is not a 32-bit number).
  static int32_t GetSegmentId(int32_t segmentId);
  static int32_t GetSegmentId(int32_t segmentId, const std::string& version);
  void UpdateSelectedData(const std::string& type, const std::string& typeItem, engine::Component* item);
  void SetCheat();
  void LoadScene(TypeScene typeScene);
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  engine::Routine LoadYourAsyncScene(std::string sceneName);
  static std::function<void()>& ResourcesBinder();
};
