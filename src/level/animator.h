#pragma once
// A small animation controller: named states, each a pose of the object it sits on (offset and
// lean) with an optional bob, played by name. The rider uses it ("Player_Idle", "Player_Static").
#include <string>
#include <vector>

#include "platform/runtime/math.h"
#include "platform/runtime/object.h"

struct AnimatorState {
  std::string name;
  engine::Vector3 localPosition{0, 0, 0};
  float angle = 0;          // lean about z, degrees
  float bobHeight = 0;      // up and down, units
  float bobPeriod = 1;      // seconds for one bob
  ENGINE_REFLECT(AnimatorState)
};

class Animator : public engine::Component {
  ENGINE_COMPONENT(Animator)
 public:
  std::vector<AnimatorState> states;
  std::string defaultState;

  // Switches to the state of that name; an unknown name is logged and changes nothing.
  void Play(const std::string& stateName);
  const std::string& currentState() const { return current_; }

  void Start() override;
  void Update() override;

 private:
  void Apply();
  std::string current_;
  int index_ = -1;
  float elapsed_ = 0;
};
