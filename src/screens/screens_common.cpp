/*
 * Plays the entrance animation of an end window's main block, with or without a text label on it.
 */
#include "screens/screens_common.h"

#include "platform/runtime/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_tweens.h"

namespace screens {

void IntroMainBlock(engine::Transform& block) {
  engine::Text* label = block.gameObject().GetComponent<engine::Text>();
  if (label) label->SetAlpha(0);
  // Read before the shift, because the rise must end here: y 100 drops to 50, then returns to 100.
  engine::Vector3 p = block.localPosition();
  block.SetLocalScale({1, 0, 1});
  block.SetLocalPosition({p.x, p.y - 50, p.z});
  if (label) engine::UiTweens::Fade(*label, 1, 1);
  engine::Tweens::ScaleY(block, 1, 0.5f);
  engine::Tweens::LocalMoveY(block, p.y, 1);
}

}  // namespace screens
