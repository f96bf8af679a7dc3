/*
 * Simulates and draws short-lived particles. Play emits a burst and Update adds a steady stream,
 * both through Emit, which appends to one shared particle list. Update then ages, moves and
 * removes those particles, and either Render (world) or DrawUi (canvas) turns the survivors into
 * quads whose size and colour depend on age.
 */
#include "platform/ui/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/random.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "platform/ui/graphic.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(ParticleEmitter, Drawable, playOnAwake, looping, duration, burstCount, rate, lifetime, speed,
                        speedVariation, spreadAngle, direction, gravity, startColor, endColor, startSize, endSize,
                        maxParticles, sprite)

namespace {
Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ParticleEmitter::Start() {
  if (playOnAwake) Play();
}

// Restarts the timing and fires a new burst, but keeps particles still alive from an earlier play;
// they count towards maxParticles.
void ParticleEmitter::Play() {
  playing_ = true;
  elapsed_ = 0;
  owed_ = 0;
  Emit(burstCount);
}

void ParticleEmitter::Stop() { playing_ = false; }

void ParticleEmitter::Clear() { particles_.clear(); }

bool ParticleEmitter::UnderCanvas() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return true;
  return false;
}

// The emitter's position in the space its particles live in.
Vector3 ParticleEmitter::Origin() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) {
      // Positions are stored relative to the nearest canvas ancestor, not the emitter, so
      // particles already emitted stay put when the emitter moves.
      Vector3 p = t->InverseTransformPoint(transform().position());
      return {p.x, p.y, 0};
    }
  return transform().position();
}

void ParticleEmitter::Emit(int n) {
  // Particles over the cap are dropped, not postponed; a full list makes n zero or negative and
  // nothing is emitted.
  n = std::min(n, maxParticles - static_cast<int>(particles_.size()));
  if (n <= 0) return;
  Vector3 origin = Origin();
  for (int i = 0; i < n; i++) {
    float a = (direction + Random::Range(-spreadAngle * 0.5f, spreadAngle * 0.5f)) * kDeg2Rad;
    float v = speed * (1 + Random::Range(-speedVariation, speedVariation));
    // The lower bound on life keeps age / life from dividing by zero when drawing.
    particles_.push_back({origin, Vector3(std::cos(a) * v, std::sin(a) * v, 0), 0, std::max(lifetime, 1e-3f)});
  }
}

void ParticleEmitter::Update() {
  float dt = Time::deltaTime();
  if (playing_) {
    elapsed_ += dt;
    if (rate > 0) {
      // Carries fractions between frames: at rate 50 and dt 0.016, 0.8 is owed and none emitted;
      // next frame 1.6 emits one and keeps 0.6.
      owed_ += rate * dt;
      int n = static_cast<int>(owed_);
      owed_ -= static_cast<float>(n);
      Emit(n);
    }
    // Checked after emitting, so the frame that reaches duration still adds its share.
    if (!looping && elapsed_ >= duration) playing_ = false;
  }
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += Vector3(gravity, 0) * dt;
    p.position += p.velocity * dt;
  }
  // Removal before drawing keeps age / life below 1, so the blends never overshoot their end
  // values.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleEmitter::Quad(DrawList& list, Vector2 c, float h, Color color) const {
  const Texture* tex = nullptr;
  Vector2 uv0(0, 0), uv1(1, 1);
  if (Sprite* s = sprite.get(); s && s->texture) {
    tex = s->texture.get();
    uv0 = s->uvTopLeft();
    uv1 = s->uvBottomRight();
  }
  list.AddRect(c.x - h, c.y - h, 2 * h, 2 * h, color, tex, uv0, uv1);
}

void ParticleEmitter::Render(const RenderView& view, DrawList& list) {
  if (particles_.empty() || UnderCanvas()) return;
  for (const Particle& p : particles_) {
    float t = p.age / p.life;
    float size = startSize + (endSize - startSize) * t;
    Vector2 a, b;
    float d;
    // Projecting a second point half a size away gives the half-width in pixels, so size follows
    // perspective.
    if (!view.Project(p.position, a, d) || !view.Project(p.position + Vector3(size * 0.5f, 0, 0), b, d)) continue;
    Quad(list, a, glm::length(b - a), Mix(startColor, endColor, t));
  }
}

void ParticleEmitter::DrawUi(const UiDrawContext& ctx, DrawList& list) {
  if (particles_.empty()) return;
  // Particles are in canvas units; the draw context maps this element's space, so map from the
  // canvas with the scale alone.
  for (const Particle& p : particles_) {
    float t = p.age / p.life;
    float size = startSize + (endSize - startSize) * t;
    Color c = Mix(startColor, endColor, t);
    c.a *= ctx.alpha;
    Vector2 px = CanvasToScreen({p.position.x, p.position.y});
    // Flips y for the draw list's top-left origin: at height 1080, y 100 becomes 980.
    Quad(list, {px.x, static_cast<float>(Screen::height()) - px.y}, size * 0.5f * ctx.scale, c);
  }
}

}  // namespace engine
