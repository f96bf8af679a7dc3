#include "shop_art.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

namespace artgen {

namespace {

using Json = nlohmann::json;
using Point = std::pair<float, float>;

constexpr float kPi = 3.14159265f;

constexpr RGBA kWhite{1, 1, 1, 1};
constexpr RGBA kNavy{0.14f, 0.20f, 0.31f, 1};
constexpr RGBA kGreen{0.30f, 0.78f, 0.36f, 1};
constexpr RGBA kSheetShadow{0.08f, 0.12f, 0.22f, 0.28f};
constexpr RGBA kSheetRim{0.80f, 0.87f, 0.95f, 1};
constexpr RGBA kSheetTop{0.97f, 0.98f, 1.0f, 1};
constexpr RGBA kSheetBottom{0.88f, 0.92f, 0.98f, 1};
constexpr RGBA kTileLip{0.66f, 0.73f, 0.85f, 1};
constexpr RGBA kTileRim{0.82f, 0.88f, 0.96f, 1};
constexpr RGBA kTileBottom{0.92f, 0.95f, 1.0f, 1};
constexpr RGBA kInsetTop{0.60f, 0.78f, 0.95f, 1};
constexpr RGBA kInsetBottom{0.80f, 0.90f, 0.99f, 1};
// A locked item: its outline in one flat slate.
constexpr RGBA kLockedShade{0.30f, 0.35f, 0.47f, 1};

// The sizes of the pictures (the tile's icon box has the same aspect).
constexpr int kIconWidth = 320;
constexpr int kIconHeight = 200;
constexpr float kIconMargin = 10;
// How the bike is taken to ride while its trail is drawn: up a slope, in world units per second.
constexpr float kRideSpeed = 2.2f;
constexpr float kRideClimb = 0.45f;

std::optional<Json> ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// The array under `key`, or an empty one; a reference into `node`, so pointers into it stay good.
const Json& ListOf(const Json& node, const char* key) {
  static const Json kNone = Json::array();
  auto it = node.find(key);
  return it != node.end() && it->is_array() ? *it : kNone;
}

float Num(const Json& j, float fallback) { return j.is_number() ? j.get<float>() : fallback; }

RGBA Colour(const Json& j) {
  if (!j.is_array() || j.size() < 3) return kWhite;
  return {Num(j[0], 1), Num(j[1], 1), Num(j[2], 1), j.size() > 3 ? Num(j[3], 1) : 1.0f};
}

// ---- The bike as its template places it: nodes with a position, a z rotation and a scale.

struct Placement {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point Apply(Point p) const { return {a * p.first + c * p.second + tx, b * p.first + d * p.second + ty}; }
  Placement Then(const Placement& l) const {
    return {a * l.a + c * l.b, b * l.a + d * l.b, a * l.c + c * l.d, b * l.c + d * l.d, a * l.tx + c * l.ty + tx,
            b * l.tx + d * l.ty + ty};
  }
  float Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

Placement LocalOf(const Json& node) {
  float x = 0, y = 0, degrees = 0, sx = 1, sy = 1;
  if (auto p = node.find("position"); p != node.end() && p->size() >= 2) x = Num((*p)[0], 0), y = Num((*p)[1], 0);
  if (auto r = node.find("rotation"); r != node.end() && r->size() >= 3) degrees = Num((*r)[2], 0);
  if (auto s = node.find("scale"); s != node.end() && s->size() >= 2) sx = Num((*s)[0], 1), sy = Num((*s)[1], 1);
  const float rad = degrees * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
  return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

// One drawn piece in the bike's space: a filled polygon or a line, drawn by sorting order.
struct Piece {
  int order = 0;
  std::vector<Point> points;
  bool filled = true;
  bool loop = false;
  float width = 0;
  RGBA colour = kWhite;
};

void Collect(const Json& node, const Placement& at, std::vector<Piece>& out) {
  for (const Json& comp : ListOf(node, "components")) {
    const std::string type = comp.value("type", "");
    const Json fields = comp.value("fields", Json::object());
    Piece piece;
    piece.order = fields.value("sortingOrder", 0);
    if (type == "PolygonRenderer") {
      for (const Json& p : ListOf(fields, "points")) piece.points.push_back(at.Apply({Num(p[0], 0), Num(p[1], 0)}));
      piece.colour = Colour(fields.value("color", Json()));
    } else if (type == "LineRenderer") {
      for (const Json& p : ListOf(fields, "positions")) piece.points.push_back(at.Apply({Num(p[0], 0), Num(p[1], 0)}));
      piece.filled = false;
      piece.loop = fields.value("loop", false);
      piece.width = Num(fields.value("startWidth", Json()), 0.02f) * at.Scale();
      piece.colour = Colour(fields.value("startColor", Json()));
    } else {
      continue;
    }
    if (piece.points.size() >= 2) out.push_back(std::move(piece));
  }
  for (const Json& child : ListOf(node, "children")) Collect(child, at.Then(LocalOf(child)), out);
}

// The node at `path` below `root` ("Models/Skin3"), with its placement from the root.
const Json* Find(const Json& root, const std::string& path, Placement& at) {
  const Json* node = &root;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Json* next = nullptr;
    for (const Json& child : ListOf(*node, "children"))
      if (child.value("name", "") == name) next = &child;
    if (!next) return nullptr;
    at = at.Then(LocalOf(*next));
    node = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return node;
}

// The node with a component of `type`, anywhere below `node`.
const Json* WithComponent(const Json& node, const std::string& type) {
  for (const Json& comp : ListOf(node, "components"))
    if (comp.value("type", "") == type) return &node;
  for (const Json& child : ListOf(node, "children"))
    if (const Json* found = WithComponent(child, type)) return found;
  return nullptr;
}

const Json* ComponentOf(const Json& node, const std::string& type) {
  for (const Json& comp : ListOf(node, "components"))
    if (comp.value("type", "") == type) return &comp;
  return nullptr;
}

std::vector<Piece> PiecesAt(const Json& root, const std::string& path) {
  std::vector<Piece> out;
  Placement at;
  if (const Json* node = Find(root, path, at)) Collect(*node, at, out);
  return out;
}

// A trail as it looks behind a riding bike: its particles at evenly spread ages, each with a fixed
// spread of direction and speed, as squares of the emitter's sizes and colours.
std::vector<Piece> TrailPieces(const Json& root, const std::string& path) {
  std::vector<Piece> out;
  Placement at;
  const Json* node = Find(root, path, at);
  const Json* emitter = node ? ComponentOf(*node, "ParticleEmitter") : nullptr;
  if (!emitter) return out;
  const Json f = emitter->value("fields", Json::object());
  const float rate = Num(f.value("rate", Json()), 20), life = Num(f.value("lifetime", Json()), 1);
  const float speed = Num(f.value("speed", Json()), 1), variation = Num(f.value("speedVariation", Json()), 0);
  const float spread = Num(f.value("spreadAngle", Json()), 0), direction = Num(f.value("direction", Json()), 180);
  const Json g = f.value("gravity", Json::array({0, 0}));
  const float gx = Num(g[0], 0), gy = Num(g[1], 0);
  const float size0 = Num(f.value("startSize", Json()), 0.1f), size1 = Num(f.value("endSize", Json()), 0.1f);
  const RGBA c0 = Colour(f.value("startColor", Json())), c1 = Colour(f.value("endColor", Json()));
  const int order = f.value("sortingOrder", 0);
  const Point origin = at.Apply({0, 0});
  const int n = std::max(8, static_cast<int>(std::lround(1.5f * rate * life)));
  uint32_t seed = 0x9e3779b9u;
  auto jitter = [&seed] {  // in [-1, 1]
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.0f;
  };
  // Oldest first, so the newest particles lie on top as they do in the game.
  std::vector<Piece> particles;
  for (int i = 0; i < n; i++) {
    const float age = (static_cast<float>(i) + 0.5f) / static_cast<float>(n) * life;
    const float angle = (direction + jitter() * spread * 0.5f) * kPi / 180;
    const float v = speed * (1 + jitter() * variation);
    const float x = origin.first - kRideSpeed * age + std::cos(angle) * v * age + 0.5f * gx * age * age;
    const float y = origin.second - kRideClimb * kRideSpeed * age + std::sin(angle) * v * age + 0.5f * gy * age * age;
    const float t = age / life, half = (size0 + (size1 - size0) * t) * 0.5f;
    Piece square;
    square.order = order;
    square.points = {{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}};
    square.colour = Mix(c0, c1, t);
    // A little more opaque than on the road, where many overlap: a picture shows each one once.
    square.colour.a = std::min(1.0f, square.colour.a * 1.3f);
    particles.push_back(std::move(square));
  }
  out.assign(particles.rbegin(), particles.rend());
  return out;
}

// Paints pieces fitted into the canvas; `flat` paints every piece in one colour, grown by `grow`
// pixels so that it covers the coloured picture exactly (the locked picture lies over it).
void Paint(Canvas& canvas, std::vector<Piece> pieces, std::optional<RGBA> flat, float grow) {
  // The locked picture covers every piece that shows at all.
  if (flat) std::erase_if(pieces, [](const Piece& p) { return p.colour.a < 0.05f; });
  if (pieces.empty()) return;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const Piece& p : pieces)
    for (auto [x, y] : p.points) {
      // Faint particles do not count towards the frame.
      if (p.colour.a < 0.25f) continue;
      x0 = std::min(x0, x - p.width), x1 = std::max(x1, x + p.width);
      y0 = std::min(y0, y - p.width), y1 = std::max(y1, y + p.width);
    }
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float s = std::min((w - 2 * kIconMargin) / (x1 - x0), (h - 2 * kIconMargin) / (y1 - y0));
  const float ox = (w - (x1 - x0) * s) / 2, oy = (h - (y1 - y0) * s) / 2;
  auto px = [&](Point p) { return Point{ox + (p.first - x0) * s, oy + (y1 - p.second) * s}; };
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.order < b.order; });
  for (const Piece& piece : pieces) {
    std::vector<Point> pts;
    for (const Point& p : piece.points) pts.push_back(px(p));
    Shape shape = [](float, float) { return false; };
    if (piece.filled) shape = PolygonShape(pts);
    const float radius = piece.filled ? grow : piece.width * s * 0.5f + grow;
    if (radius > 0) {
      const size_t segments = piece.filled || piece.loop ? pts.size() : pts.size() - 1;
      for (size_t i = 0; i < segments; i++) {
        const Point a = pts[i], b = pts[(i + 1) % pts.size()];
        shape = Union(shape, CapsuleShape(a.first, a.second, b.first, b.second, radius));
      }
    }
    // Tested against the piece's box first: most of the canvas is far from any one piece.
    float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
    for (auto [x, y] : pts) bx0 = std::min(bx0, x), bx1 = std::max(bx1, x), by0 = std::min(by0, y), by1 = std::max(by1, y);
    bx0 -= radius + 1, by0 -= radius + 1, bx1 += radius + 1, by1 += radius + 1;
    canvas.Fill([=](float x, float y) { return x >= bx0 && x <= bx1 && y >= by0 && y <= by1 && shape(x, y); },
                flat ? *flat : piece.colour);
  }
}

Canvas Picture(const std::vector<Piece>& pieces, bool locked) {
  Canvas c(kIconWidth, kIconHeight);
  if (locked) Paint(c, pieces, kLockedShade, 1.5f);
  else Paint(c, pieces, std::nullopt, 0);
  return c;
}

// ---- The shop's own pieces.

// The bottom sheet that holds the tabs, the list and the buy buttons; it runs off the screen's
// bottom edge, so only its top corners are round.
Canvas Sheet() {
  const float w = 1080, h = 1290, r = 72, run = h + 2 * r;
  Canvas c(static_cast<int>(w), static_cast<int>(h));
  c.Fill(RoundRectShape(0, 0, w, run, r), kSheetShadow);
  c.Fill(RoundRectShape(0, 12, w, run, r), kSheetRim);
  c.Fill(RoundRectShape(10, 22, w - 10, run, r - 10), Vertical(kSheetTop, kSheetBottom, 22, h));
  return c;
}

// A tile: a raised card with a lip below it.
Canvas Tile() {
  Canvas c(300, 320);
  c.Fill(RoundRectShape(0, 14, 300, 320, 46), kTileLip);
  c.Fill(RoundRectShape(0, 0, 300, 306, 46), kTileRim);
  c.Fill(RoundRectShape(7, 7, 293, 299, 39), Vertical(kWhite, kTileBottom, 7, 299));
  return c;
}

// The tile's display window behind the item's picture.
Canvas TileInset() {
  Canvas c(266, 180);
  c.Fill(RoundRectShape(0, 0, 266, 180, 32), Vertical(kInsetTop, kInsetBottom, 0, 180));
  return c;
}

Shape CheckShape(float cx, float cy, float k) {
  return Union(CapsuleShape(cx - 15 * k, cy + 1 * k, cx - 4 * k, cy + 12 * k, 5 * k),
               CapsuleShape(cx - 4 * k, cy + 12 * k, cx + 16 * k, cy - 11 * k, 5 * k));
}

// The selected item's frame: a green ring round the tile's face and a check badge at its corner.
Canvas TileSelected() {
  Canvas c(300, 320);
  c.Fill(Minus(RoundRectShape(0, 0, 300, 306, 46), RoundRectShape(11, 11, 289, 295, 35)), kGreen);
  c.Circle(254, 46, 38, kWhite);
  c.Circle(254, 46, 32, kGreen);
  c.Fill(CheckShape(254, 46, 1.1f), kWhite);
  return c;
}

// A padlock on a dark disc, the mark of a locked item.
Canvas LockBadge() {
  Canvas c(96, 96);
  c.Circle(48, 48, 46, kWhite);
  c.Circle(48, 48, 41, kNavy);
  c.Fill(RoundRectShape(29, 44, 67, 74, 7), kWhite);
  c.Fill(Minus(RingShape(48, 44, 10, 16), RectShape(0, 44, 96, 96)), kWhite);
  c.Fill(RectShape(32, 36, 38, 46), kWhite);
  c.Fill(RectShape(58, 36, 64, 46), kWhite);
  c.Fill(CapsuleShape(48, 54, 48, 63, 4), kNavy);
  return c;
}

}  // namespace

std::vector<MadeArt> ShopArt(const std::filesystem::path& content) {
  std::vector<MadeArt> art = {{"shop_sheet", Sheet}, {"shop_tile", Tile}, {"shop_tile_inset", TileInset},
                              {"shop_tile_selected", TileSelected},
                              {"shop_lock_badge", LockBadge}};
  auto table = ReadJson(content / "Configuration/SkinData.json");
  auto level = ReadJson(content / "Levels/Parts/LevelPlay.json");
  const Json* bike = level ? WithComponent(*level, "MotoController") : nullptr;
  if (!table || !bike) {
    std::fprintf(stderr, "artgen: cannot read the skin table or the bike under %s\n", content.string().c_str());
    return {};
  }
  const Json moto = ComponentOf(*bike, "MotoController")->value("fields", Json::object());
  const Json models = moto.value("motorList", Json::array()), trails = moto.value("trailList", Json::array());
  // The bike's references are paths from the template's root.
  const Json& root = *level;
  std::vector<Piece> wheels = PiecesAt(root, moto.value("tire_front", "")), back = PiecesAt(root, moto.value("tire_back", ""));
  wheels.insert(wheels.end(), back.begin(), back.end());
  for (const Json& item : ListOf(*table, "skinDatas")) {
    const int id = item.value("id", -1);
    const std::string name = item.value("name", "");
    std::vector<Piece> pieces;
    if (item.value("type", "") == "Trail") {
      const int index = id - 11;
      if (index < 0 || index >= static_cast<int>(trails.size())) continue;
      pieces = back;
      for (Piece& p : TrailPieces(root, trails[index].get<std::string>())) pieces.push_back(std::move(p));
    } else {
      if (id < 0 || id >= static_cast<int>(models.size())) continue;
      pieces = wheels;
      for (Piece& p : PiecesAt(root, models[id].get<std::string>())) pieces.push_back(std::move(p));
    }
    art.push_back({name, [pieces] { return Picture(pieces, false); }});
    art.push_back({name + "-lock", [pieces] { return Picture(pieces, true); }});
  }
  return art;
}

}  // namespace artgen
