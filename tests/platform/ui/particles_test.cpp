/*
 * Runs a ParticleEmitter for whole frames, 60 to the second, and checks how many particles are
 * alive and where they lie.
 */
#include <gtest/gtest.h>

#include "platform/runtime/transform.h"
#include "platform/ui/particles.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class Particles : public uitest::UiTest {};

TEST_F(Particles, BurstStreamLifetimeAndStop) {
  auto* e = GameObject::Create("fx")->AddComponent<ParticleEmitter>();
  e->burstCount = 30;
  e->rate = 60;
  e->duration = 0.5f;
  e->lifetime = 1;
  e->speed = 2;
  e->speedVariation = 0;
  EXPECT_FALSE(e->isPlaying());
  e->Play();
  EXPECT_EQ(e->particleCount(), 30);
  Frames(30);  // 0.5 s: the stream adds about 30
  EXPECT_NEAR(e->particleCount(), 60, 2);
  EXPECT_FALSE(e->isPlaying()) << "a non-looping emitter stops after its duration";
  for (auto& p : e->particles()) EXPECT_NEAR(glm::length(Vector2(p.velocity)), 2, 1e-4);
  // Frame 61 is just past the one-second lifetime, so the 30 burst particles are gone and about 30
  // streamed ones remain; the next 30 frames outlast those too.
  Frames(31);
  EXPECT_LT(e->particleCount(), 31) << "the burst has run out its lifetime";
  Frames(30);
  EXPECT_EQ(e->particleCount(), 0);
  EXPECT_FALSE(e->isAlive());

  e->looping = true;
  e->burstCount = 0;
  e->Play();
  Frames(60);
  e->Stop();
  int n = e->particleCount();
  Frames(10);
  EXPECT_LT(e->particleCount(), n + 1) << "no more emission after Stop";
  EXPECT_GT(e->particleCount(), 0) << "live particles run on";
}

TEST_F(Particles, AMovingEmitterLeavesItsParticlesBehind) {
  auto* e = GameObject::Create("trail")->AddComponent<ParticleEmitter>();
  e->burstCount = 0;
  e->rate = 60;
  e->looping = true;
  e->speed = 0;
  e->lifetime = 10;
  e->Play();
  for (int i = 0; i < 30; i++) {
    e->transform().SetPosition({i * 0.1f, 0, 0});
    Frames(1);
  }
  // With speed 0 and a 10-second lifetime, each particle stays at the world position where it was
  // born. The emitter ends at x 2.9, so the particles must spread from near 0 to near that.
  float minX = 1e9f, maxX = -1e9f;
  for (auto& p : e->particles()) {
    minX = std::min(minX, p.position.x);
    maxX = std::max(maxX, p.position.x);
  }
  EXPECT_LT(minX, 0.5f);
  EXPECT_GT(maxX, 2.5f);
}

}  // namespace
