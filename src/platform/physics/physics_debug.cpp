/*
 * Walks the colliders of each loaded scene that has a physics world and passes their circle and
 * polygon fixtures to the drawer in world coordinates. Shapes come straight from the solver, and
 * pending changes are not flushed first, so the outlines show what the solver currently holds.
 */
#include "platform/physics/physics_debug.h"

#include <box2d/box2d.h>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"

namespace engine {

void PhysicsDebug::DrawShapes(PhysicsDebugDraw& drawer) {
  using State = PhysicsDebugDraw::State;
  // Reused for each polygon, so a drawer that needs the vertices after DrawPolygon returns must
  // copy them.
  Vector2 points[b2_maxPolygonVertices];
  for (Scene* s : SceneManager::LoadedScenes()) {
    auto* w = s->FindExtension<PhysicsWorld>();
    if (!w) continue;
    for (Collider2D* c : w->colliders()) {
      float z = c->transform().position().z;
      for (b2Fixture* f : c->fixtures()) {
        const b2Body* body = f->GetBody();
        const b2Transform& xf = body->GetTransform();
        // The sensor test comes first, so a trigger on a sleeping body is still shown as a
        // trigger.
        State state = f->IsSensor() ? State::Trigger
                      : body->IsAwake() || body->GetType() == b2_staticBody ? State::Solid
                                                                             : State::Asleep;
        if (f->GetType() == b2Shape::e_circle) {
          auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
          b2Vec2 centre = b2Mul(xf, circle->m_p);
          drawer.DrawCircle(Vector2(centre.x, centre.y), circle->m_radius, Vector2(xf.q.c, xf.q.s), z, state);
        } else if (f->GetType() == b2Shape::e_polygon) {
          auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
          for (int i = 0; i < poly->m_count; i++) {
            b2Vec2 p = b2Mul(xf, poly->m_vertices[i]);
            points[i] = Vector2(p.x, p.y);
          }
          drawer.DrawPolygon(points, poly->m_count, z, state);
        }
      }
    }
  }
}

}  // namespace engine
