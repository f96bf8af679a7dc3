// Every level set up as the game sets it up, on the game's screen: the whole bike at its start and the
// whole finish flag, banner included, are inside the view, and the ground the bike starts on and the
// ground under the flag run on past the view's left and right edges.
#include <gtest/gtest.h>

#include "game_session.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/polygon_renderer.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"

namespace {

// Screen points of the corners of what `root` draws (polygons and sprites shown in the hierarchy).
std::vector<engine::Vector3> DrawnCorners(const engine::Camera& cam, engine::GameObject& root) {
  std::vector<engine::Vector3> out;
  auto add = [&](const engine::Transform& t, engine::Vector2 local) {
    out.push_back(cam.WorldToScreenPoint(t.TransformPoint(engine::Vector3(local, 0))));
  };
  for (auto* r : root.GetComponentsInChildren<engine::PolygonRenderer>())
    if (r->enabled() && r->gameObject().activeInHierarchy())
      for (engine::Vector2 p : r->points) add(r->transform(), p);
  for (auto* r : root.GetComponentsInChildren<engine::SpriteRenderer>()) {
    if (!r->enabled() || !r->gameObject().activeInHierarchy() || !r->sprite.ptr) continue;
    const engine::Vector2 size = r->sprite.ptr->worldSize();
    const engine::Vector2 low = -r->sprite.ptr->pivot * size;
    for (engine::Vector2 c : {low, low + size, engine::Vector2(low.x, low.y + size.y), engine::Vector2(low.x + size.x, low.y)})
      add(r->transform(), c);
  }
  return out;
}

TEST(Framing, TheBikeAndTheFlagAreOnScreenAndTheGroundRunsPastTheEdgesInEveryLevel) {
  for (int n = 1; n <= 30; n++) {
    SCOPED_TRACE("level " + std::to_string(n));
    gametest::GameSession s;
    ASSERT_TRUE(s.Start(n)) << s.error;
    engine::Runtime::Get().StepFrames(2);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    struct Part {
      const char* name;
      engine::GameObject* root;
    } parts[] = {{"the bike", &s.Bike()->gameObject()}, {"the flag", &s.Level()->flagObject->gameObject()}};
    for (const Part& part : parts) {
      const std::vector<engine::Vector3> corners = DrawnCorners(*cam, *part.root);
      ASSERT_FALSE(corners.empty()) << part.name << " draws nothing";
      for (const engine::Vector3& p : corners) {
        EXPECT_TRUE(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h)
            << part.name << " reaches (" << p.x << ", " << p.y << ") on a " << w << " x " << h << " screen";
        if (HasFailure()) break;
      }
    }
    // Just under the ground's top: 0.55 under the bike's start point, at the flag's foot.
    const engine::Vector3 left = cam->ScreenToWorldPoint(engine::Vector3(1, 0, 10));
    const engine::Vector3 right = cam->ScreenToWorldPoint(engine::Vector3(w - 1, 0, 10));
    const float startGround = s.Level()->posStartMotor->position().y - 0.55f;
    const float flagGround = s.Level()->flagObject->position().y;
    EXPECT_NE(engine::Physics2D::OverlapPoint({left.x, startGround - 0.1f}), nullptr)
        << "ground at the view's left edge, x " << left.x;
    EXPECT_NE(engine::Physics2D::OverlapPoint({right.x, flagGround - 0.1f}), nullptr)
        << "ground at the view's right edge, x " << right.x;
    if (HasFailure()) return;
  }
}

}  // namespace
