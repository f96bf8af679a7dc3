#pragma once
// Holds a dynamic body still while a stroke is drawn: it turns static at the controller's freezing
// event and gets back its type and velocities when the stroke ends.
#include "drawing/freezing_listener.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/math.h"

namespace DrawMesh {

class FreezeMoving : public engine::Component {
  ENGINE_COMPONENT(FreezeMoving)
 public:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnFreezing(bool freezing);
  void Freezing();
  void RestoreNormal();

  engine::RigidbodyType2D StartBodyType() const { return startbodyType; }

 private:
  engine::Ref<engine::Rigidbody2D> rigidbody2d;
  engine::RigidbodyType2D startbodyType = engine::RigidbodyType2D::Dynamic;
  engine::Vector2 velocity{0, 0};
  float angularVelocity = 0;
  FreezingListener freezing_;
};

}  // namespace DrawMesh
