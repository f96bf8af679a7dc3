#pragma once
// The loading scene's component: settles consent, starts the persistent services in a fixed order,
// loads the player record, gives a new player the default skin and trail, then loads "GamePlay"
// behind the loading bar, held until the loading count has run and the app-open attempt is over.
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/object.h"
#include "platform/runtime/scene.h"
#include "platform/ui/graphic.h"

class SceneLoadData : public engine::Component {
  ENGINE_COMPONENT(SceneLoadData)
 public:
  static constexpr const char* kConsentKey = "user_consent";

  void Start() override;
  void LoadSceneGamePlay();
  // Called by the social SDK when its initialisation ends.
  void InitCallback();
  // Called by the social SDK when it hides (false) or shows (true) the game.
  void OnHideGame(bool isGameShown);

  // The loading counter of the scene-load sequence (0 until it starts).
  float currentTime() const { return currentTime_; }

 private:
  engine::Routine LoadResource();
  engine::Routine DoLoadTargetLevelAsync(std::string sceneName);

  float minLoadTime = 1.0f;

 public:
  // The loading bar: an image whose fill amount follows the load's progress; may be absent.
  engine::Ref<engine::Image> loadingSlider;

 private:
  bool consentChecked = false;
  float currentTime_ = 0;
  std::shared_ptr<engine::AsyncOperation> asyncLoad_;
  std::function<void()> onFinish_;
};
