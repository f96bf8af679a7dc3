#pragma once
// A small particle emitter for fireworks, explosions and trails: a burst when played, a continuous
// stream while playing, or both. Particles live in the world (or, under a canvas, in canvas units),
// so a moving emitter leaves a trail. Simulated on scaled time.
#include <vector>

#include "platform/render/drawable.h"
#include "platform/render/texture.h"

namespace engine {

struct UiDrawContext;

class ParticleEmitter : public Drawable {
  ENGINE_COMPONENT(ParticleEmitter)
 public:
  bool playOnAwake = false;
  bool looping = false;      // keep emitting after `duration`
  float duration = 1;        // seconds of continuous emission per play
  int burstCount = 20;       // particles emitted at once by Play
  float rate = 0;            // particles per second while emitting
  float lifetime = 1;        // seconds
  float speed = 3;           // units per second
  float speedVariation = 0.5f;  // fraction of speed, random each way
  float spreadAngle = 360;   // degrees around `direction`
  float direction = 90;      // degrees, 0 = +x, 90 = up
  Vector2 gravity{0, 0};     // units per second squared
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  float startSize = 0.2f;    // units
  float endSize = 0.05f;
  int maxParticles = 500;
  Asset<Sprite> sprite;      // none: solid squares

  void Play();
  // Stops emitting; live particles run out their lifetime.
  void Stop();
  void Clear();
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  void Start() override;
  void Update() override;
  void Render(const RenderView& view, DrawList& list) override;
  void DrawUi(const UiDrawContext& ctx, DrawList& list);

  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float life = 1;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  bool UnderCanvas() const;
  Vector3 Origin() const;
  void Emit(int n);
  void Quad(DrawList& list, Vector2 centre, float halfPixels, Color c) const;
  std::vector<Particle> particles_;
  bool playing_ = false;
  float elapsed_ = 0;
  float owed_ = 0;  // fractional particles of the stream
};

}  // namespace engine
