/*
 * Restarts the emitters on enable, clearing particles left from an earlier show before playing
 * again.
 */
#include "level/effects.h"

#include "platform/runtime/codecs.h"
#include "platform/ui/particles.h"

ENGINE_DEFINE_COMPONENT(PlayOnShow, engine::Component)

void PlayOnShow::OnEnable() {
  for (auto* emitter : gameObject().GetComponentsInChildren<engine::ParticleEmitter>()) {
    emitter->Clear();
    emitter->Play();
  }
}
