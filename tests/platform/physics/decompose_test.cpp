// Convex decomposition of collider paths, and what the solver makes of the pieces.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "physics_fixture.h"
#include "platform/physics/decompose.h"

namespace physicstest {

using decompose::Piece;

namespace {

// Expects counter-clockwise corners: the point must lie to the left of each edge, or at most tol
// to its right.
bool InsideConvex(const Piece& p, Vector2 q, float tol) {
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    Vector2 e = p[i] - p[j];
    float len = glm::length(e);
    // The cross product is the distance from the edge's line times the edge's length, so scaling
    // tol by len makes it a plain distance. With tol 0 a point on the edge still counts as inside.
    if (Cross2(e, q - p[j]) < -tol * len) return false;
  }
  return true;
}

// Pieces may share edges, so one hit is enough. An empty list covers nothing, which makes a band
// that lost all its pieces fail at its first sample.
bool Covered(const std::vector<Piece>& pieces, Vector2 q, float tol) {
  for (const Piece& p : pieces)
    if (InsideConvex(p, q, tol)) return true;
  return false;
}

// A failed ASSERT leaves only this helper, so the calling test carries on. An empty list passes;
// callers check the count or the coverage themselves.
void ExpectValid(const std::vector<Piece>& pieces) {
  for (const Piece& p : pieces) {
    ASSERT_GE(p.size(), 3u);
    // Box2D polygons hold at most 8 vertices by default.
    ASSERT_LE(p.size(), 8u);
    EXPECT_GE(decompose::SignedArea(p), decompose::kMinPieceArea);
    for (size_t i = 0; i < p.size(); i++) {
      Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
      // Each corner must turn left, which rules out clockwise pieces and collinear points alike.
      EXPECT_GT(Cross2(b - a, c - b), 0.0f) << "not strictly convex";
      EXPECT_GE(glm::length(b - a), decompose::kMinVertexGap);
    }
  }
}

// Counts how often the outline goes round q: 1 inside a simple counter-clockwise loop, 0 outside,
// and 0 too where opposite loops cancel.
float Winding(const std::vector<Vector2>& poly, Vector2 q) {
  int w = 0;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    Vector2 a = poly[j], b = poly[i];
    // One end is inclusive and the other strict, so a vertex exactly at q's height is not counted
    // twice.
    if (a.y <= q.y) {
      if (b.y > q.y && Cross2(b - a, q - a) > 0) w++;
    } else if (b.y <= q.y && Cross2(b - a, q - a) < 0) {
      w--;
    }
  }
  return static_cast<float>(w);
}

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 ab = b - a;
  // A segment of zero length, as repeated outline points give, would divide by zero; t = 0
  // measures to a instead.
  float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

}  // namespace

// Either winding must give counter-clockwise pieces, and degenerate or non-finite paths must give
// none.
TEST(Decompose, SimpleCases) {
  struct Case {
    const char* name;
    std::vector<Vector2> path;
    int minPieces, maxPieces;
  };
  const float nan = NAN;
  for (const Case& c : std::vector<Case>{
           {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1},
           {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 1},
           {"octagon in one piece", {{2, 0}, {1.4f, 1.4f}, {0, 2}, {-1.4f, 1.4f}, {-2, 0}, {-1.4f, -1.4f}, {0, -2}, {1.4f, -1.4f}}, 1, 1},
           {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2, 3},
           {"collinear", {{0, 0}, {1, 0}, {2, 0}}, 0, 0},
           {"repeated point", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 0, 0},
           {"not finite", {{0, 0}, {1, nan}, {1, 1}}, 0, 0},
           {"two points", {{0, 0}, {1, 1}}, 0, 0}}) {
    auto pieces = decompose::DecomposePath(c.path);
    EXPECT_GE(static_cast<int>(pieces.size()), c.minPieces) << c.name;
    EXPECT_LE(static_cast<int>(pieces.size()), c.maxPieces) << c.name;
    ExpectValid(pieces);
  }
  // The L covers its own corner area and not the notch.
  auto l = decompose::DecomposePath({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  EXPECT_TRUE(Covered(l, {0.5f, 1.5f}, 0));
  EXPECT_TRUE(Covered(l, {1.5f, 0.5f}, 0));
  EXPECT_FALSE(Covered(l, {1.5f, 1.5f}, 0));
}

// The solver's polygon set-up (it stops the process on a polygon it refuses).
b2PolygonShape SolverSet(const Piece& p) {
  std::vector<b2Vec2> v;
  for (Vector2 q : p) v.emplace_back(q.x, q.y);
  b2PolygonShape shape;
  shape.Set(v.data(), static_cast<int32>(v.size()));
  return shape;
}

// What the solver makes of a piece it takes is what the check worked out for it.
void ExpectSolverPolygon(const Piece& p) {
  decompose::SolverPolygon polygon;
  ASSERT_TRUE(decompose::SolverAccepts(p, &polygon));
  const b2PolygonShape shape = SolverSet(p);
  ASSERT_EQ(polygon.count, shape.m_count);
  for (int i = 0; i < shape.m_count; i++) {
    EXPECT_EQ(polygon.vertices[i], Vector2(shape.m_vertices[i].x, shape.m_vertices[i].y));
    EXPECT_EQ(polygon.normals[i], Vector2(shape.m_normals[i].x, shape.m_normals[i].y));
  }
  EXPECT_EQ(polygon.centroid, Vector2(shape.m_centroid.x, shape.m_centroid.y));
}

// A band piece of a stroke drawn in long straight jumps: in single precision one of its vertices
// lies exactly on the line through two others, which sends the solver's hull round in circles.
const Piece kWrapsInCircles = {{-0.13615945f, -5.81360722f}, {0.0575144887f, -5.84179401f},
                               {1.20684385f, 2.07521582f},   {1.47099304f, 3.89517474f},
                               {1.28438759f, 3.92233253f},   {1.01882458f, 2.10257959f},
                               {0.441332519f, -1.85551393f}};

TEST(Decompose, SolverChecksAgreeWithTheSolver) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    Piece piece;
    const char* refusal;  // the solver's failed check; none when it takes the piece
  };
  for (const Case& c : std::vector<Case>{
           {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, nullptr},
           {"octagon", {{2, 0}, {1.4f, 1.4f}, {0, 2}, {-1.4f, 1.4f}, {-2, 0}, {-1.4f, -1.4f}, {0, -2}, {1.4f, -1.4f}},
            nullptr},
           {"clockwise triangle", {{0, 0}, {0, 1}, {1, 0}}, nullptr},
           {"hull in circles", kWrapsInCircles, "m < 8"},
           {"collinear", {{0, 0}, {1, 1}, {2, 2}}, "Assertion .false"},
           {"welded into one point", {{0, 0}, {0.001f, 0}, {0, 0.001f}, {0.001f, 0.001f}}, "Assertion .false"},
           {"sliver below the area epsilon", {{0, 0}, {1, 0}, {0.5f, 2e-7f}}, "ComputeCentroid.*area > "},
           {"nine vertices", {{0, 0}, {1, 0}, {2, 0.1f}, {3, 0.3f}, {3, 1}, {2, 1.5f}, {1, 1.6f}, {0, 1.5f}, {-1, 1}},
            "count <= 8"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decompose::SolverAccepts(c.piece), c.refusal == nullptr);
    if (c.refusal) EXPECT_DEATH(SolverSet(c.piece), c.refusal);
    else ExpectSolverPolygon(c.piece);
  }
}

// A candidate piece the solver would refuse loses the vertices that read as flat to it, or is
// dropped when that would cut off more than a sliver.
TEST(Decompose, PiecesTheSolverWouldRefuseAreMendedOrDropped) {
  Piece mended = kWrapsInCircles;
  ASSERT_TRUE(decompose::MakeValidPiece(mended));
  EXPECT_TRUE(decompose::SolverAccepts(mended));
  EXPECT_LT(mended.size(), kWrapsInCircles.size());
  EXPECT_NEAR(decompose::SignedArea(mended), decompose::SignedArea(kWrapsInCircles), 1e-6f);
  SolverSet(mended);
  Piece sliver = {{0, 0}, {1, 0}, {0.5f, 2e-7f}};
  EXPECT_FALSE(decompose::MakeValidPiece(sliver));
}

class DecomposeWorldTest : public testsupport::RuntimeTest {};

TEST_F(DecomposeWorldTest, UShapedPolygonHoldsABall) {
  GameObject* cup = GameObject::Create("Cup");
  auto* poly = cup->AddComponent<PolygonCollider2D>();
  poly->SetPath(0, {{-2, 0}, {2, 0}, {2, 3}, {1.6f, 3}, {1.6f, 0.4f}, {-1.6f, 0.4f}, {-1.6f, 3}, {-2, 3}});
  EXPECT_EQ(Physics2D::OverlapPoint({0, 1.5f}), nullptr);  // the hollow stays open
  EXPECT_EQ(Physics2D::OverlapPoint({-1.8f, 2.5f}), poly);
  EXPECT_EQ(Physics2D::OverlapPoint({1.8f, 2.5f}), poly);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0.2f}), poly);
  GameObject* ball = Ball({0.5f, 2.5f}, 0.3f);
  ball->GetComponent<Rigidbody2D>()->SetVelocity({6, -2});  // bounces off the walls
  Frames(300);
  Vector2 p = Pos(ball);
  EXPECT_GT(p.x, -1.6f);
  EXPECT_LT(p.x, 1.6f);
  // The floor's top at 0.4 plus the radius 0.3.
  EXPECT_NEAR(p.y, 0.7f, 0.03f);
}

TEST_F(DecomposeWorldTest, RandomBandsGiveValidPiecesThatCoverTheBand) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> u(0, 1);
  int samplesChecked = 0;
  for (int band = 0; band < 300; band++) {
    int n = 2 + static_cast<int>(u(rng) * 60);
    std::vector<Vector2> centre{{0, 0}};
    float heading = u(rng) * 6.28f;
    for (int i = 1; i < n; i++) {
      float r = u(rng);
      if (r < 0.15f) heading += (u(rng) < 0.5f ? -1 : 1) * (2.6f + u(rng) * 0.5f);  // sharp turn, near fold
      else if (r < 0.2f) heading += 3.14159265f;                                   // folds back on itself
      else heading += (u(rng) - 0.5f) * 0.8f;
      float step = r < 0.25f ? 0.01f + u(rng) * 0.02f : 0.05f + u(rng) * 0.3f;
      Vector2 next = centre.back() + step * Vector2(std::cos(heading), std::sin(heading));
      if (u(rng) < 0.05f && centre.size() > 3) next = centre[centre.size() - 3];  // touches itself
      centre.push_back(next);
    }
    float w0 = 0.02f + u(rng) * 0.3f, w1 = u(rng) < 0.3f ? 0.0f : 0.02f + u(rng) * 0.3f;
    std::vector<Vector2> outline = BandOutline(centre, w0, w1);
    auto pieces = decompose::DecomposePath(outline);
    ExpectValid(pieces);
    for (const Piece& p : pieces) {
      Piece again = p;
      ASSERT_TRUE(decompose::MakeValidPiece(again));
      ASSERT_EQ(again, p) << "a valid piece is left as it is";
      ExpectSolverPolygon(p);
    }
    // The solver takes every piece (it would abort the test otherwise).
    GameObject* go = GameObject::Create("Band");
    go->AddComponent<PolygonCollider2D>()->SetPath(0, outline);
    go->AddComponent<Rigidbody2D>();
    Frames(1);
    DestroyImmediate(go);
    // Sample the drawn band: its mesh triangles, where the outline also encloses the point.
    size_t half = outline.size() / 2;
    for (size_t k = 0; k + 1 < half; k++) {
      Vector2 q[4] = {outline[k], outline[k + 1], outline[2 * half - 2 - k], outline[2 * half - 1 - k]};
      Vector2 tris[2][3] = {{q[0], q[1], q[3]}, {q[1], q[2], q[3]}};
      for (auto& t : tris) {
        if (std::abs(Cross2(t[1] - t[0], t[2] - t[0])) < 1e-4f) continue;
        for (int s = 0; s < 4; s++) {
          float a = u(rng), b = u(rng);
          if (a + b > 1) a = 1 - a, b = 1 - b;
          Vector2 p = t[0] + a * (t[1] - t[0]) + b * (t[2] - t[0]);
          if (Winding(outline, p) == 0) continue;
          float edge = 1e9f;
          for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
            edge = std::min(edge, SegmentDistance(p, outline[j], outline[i]));
          for (auto& v : t) edge = std::min(edge, glm::length(p - v));
          if (edge < 0.01f) continue;
          samplesChecked++;
          // Welding close points may shave a sliver no wider than the welding gap (inside the
          // solver's own skin around polygons).
          EXPECT_TRUE(Covered(pieces, p, decompose::kMinVertexGap))
              << "band " << band << " point " << p.x << ", " << p.y;
        }
      }
    }
  }
  EXPECT_GT(samplesChecked, 1000);
}

}  // namespace physicstest
