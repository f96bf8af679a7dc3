/*
 * Stateless helpers for scene objects, image sizes and text parsing, next to one random generator
 * shared by the whole program. The parsers differ on bad input: a colour falls back to all zeros,
 * while a date throws. Both Random overloads draw through rand(), which seeds the generator on
 * first use, and ResetRandom reseeds that same generator. The warning helpers in the header end in
 * the LogWarning defined here.
 */
#include "core/game_helper.h"

#include <chrono>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/text.h"
#include "platform/runtime/transform.h"
#include "platform/ui/element.h"
#include "platform/ui/graphic.h"

ENGINE_DEFINE_COMPONENT(GameStates, engine::Component, gameState)

using engine::GameObject;

float GameHelper::GetRatio() {
  engine::Camera* cam = engine::Camera::main();
  // Without a main camera the ratio is neutral, so callers can multiply or divide by it.
  if (!cam) return 1.0f;
  return cam->aspect() / 0.5625f;
}

void GameHelper::DeleteAllChilds(GameObject* t) {
  for (engine::Transform* c : t->transform().children()) engine::Destroy(&c->gameObject());
}

void GameHelper::HideAllChilds(GameObject* t) {
  // Only direct children are switched off; deeper objects go inactive with their parent and keep
  // their own flag.
  for (engine::Transform* c : t->transform().children()) c->gameObject().SetActive(false);
}

void GameHelper::DeleteDestroyImmediateAllChilds(GameObject* t) {
  int n = t->transform().childCount();
  // Each immediate destruction shortens the list, so the next child is again at index 0. The
  // starting count bounds the loop even if children are added meanwhile, and the second test stops
  // it when a destruction removes more than one.
  for (int i = 0; i < n && t->transform().childCount() > 0; ++i)
    engine::DestroyImmediate(&t->transform().GetChild(0)->gameObject());
}

// Scales up, rounds to a whole number and scales back: Round(0.375, 2) goes from 37.5 to 38 and
// then to 0.38.
float GameHelper::Round(float value, int digits) {
  float scale = std::pow(10.0f, static_cast<float>(digits));
  float v = value * scale;
  return std::nearbyint(v) / scale;  // the default rounding mode sends halves to even
}

std::vector<GameObject*> GameHelper::GetAllObjectsInScene() {
  std::vector<GameObject*> out;
  // Depth first, with a parent listed before its children. The lambda is held in a std::function
  // so that it can call itself through the captured name.
  std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
    out.push_back(&t->gameObject());
    for (engine::Transform* c : t->children()) walk(c);
  };
  for (GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) walk(&root->transform());
  return out;
}

void GameHelper::SetSizeFollowWidth(engine::Image* img, int maxWidth) {
  engine::Sprite* s = img ? img->GetSprite() : nullptr;
  auto* rt = img ? img->GetComponent<engine::RectTransform>() : nullptr;
  // An image without a sprite or RectTransform keeps its size. The width is a divisor below, so it
  // must be above 0.
  if (!s || !rt || s->rect.width <= 0) return;
  // The height follows the sprite's proportions: a 200 by 100 sprite with maxWidth 300 becomes 300
  // by 150.
  rt->SetSize({static_cast<float>(maxWidth), maxWidth * s->rect.height / s->rect.width});
}

void GameHelper::SetSizeFollowHeight(engine::Image* img, int maxHeight) {
  engine::Sprite* s = img ? img->GetSprite() : nullptr;
  auto* rt = img ? img->GetComponent<engine::RectTransform>() : nullptr;
  // The height must be positive too, because the division is by height / width. For a 200 by 100
  // sprite and maxHeight 300 that is 300 / 0.5, a width of 600.
  if (!s || !rt || s->rect.width <= 0 || s->rect.height <= 0) return;
  rt->SetSize({maxHeight / (s->rect.height / s->rect.width), static_cast<float>(maxHeight)});
}

engine::Vector3 GameHelper::GetSizeScaleOfSprite(const engine::SpriteRenderer* sprite) {
  engine::Camera* cam = engine::Camera::main();
  const engine::Sprite* s = sprite ? sprite->sprite.get() : nullptr;
  // Scale 1 is the answer when there is nothing to measure; camera size and screen height are
  // divisors below.
  if (!cam || !s || cam->orthographicSize == 0 || engine::Screen::height() == 0) return {1, 1, 1};
  double h = cam->orthographicSize;
  // On a 1080 by 1920 screen with camera size 5 this is 5.625 / 5 = 1.125; a sprite 2.25 units
  // wide then gets a scale of 0.5 on all axes.
  double factor = ((2.0 * h / engine::Screen::height()) * engine::Screen::width()) / h;
  float w = s->worldSize().x;
  float f = static_cast<float>(factor);
  return engine::Vector3(f, f, f) / w;
}

namespace {
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

engine::Color GameHelper::GetColorFromString(const std::string& hex) {
  // Compared with the lower-cased input, so names here must be lower case. "clear" gives the same
  // value as a failed parse.
  static const std::pair<const char*, engine::Color> kNames[] = {
      {"red", {1, 0, 0, 1}},     {"green", {0, 1, 0, 1}},   {"blue", {0, 0, 1, 1}},    {"white", {1, 1, 1, 1}},
      {"black", {0, 0, 0, 1}},   {"yellow", {1, 1, 0, 1}},  {"cyan", {0, 1, 1, 1}},    {"magenta", {1, 0, 1, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"clear", {0, 0, 0, 0}},
  };
  const engine::Color none{0, 0, 0, 0};
  if (hex.empty()) return none;
  if (hex[0] != '#') {
    std::string lower = engine::ToLower(hex);
    for (auto& [name, c] : kNames)
      if (lower == name) return c;
    return none;
  }
  std::string d = hex.substr(1);
  // Checked up front because the lambdas below do not test for the -1 that Hex returns.
  for (char c : d)
    if (Hex(c) < 0) return none;
  auto pair = [&](size_t i) { return (Hex(d[i]) * 16 + Hex(d[i + 1])) / 255.0f; };
  // Multiplying by 17 doubles the digit: 8 becomes 136, which is 0x88, so "#F80" equals "#FF8800".
  auto single = [&](size_t i) { return Hex(d[i]) * 17 / 255.0f; };
  switch (d.size()) {
    case 3: return {single(0), single(1), single(2), 1};
    case 4: return {single(0), single(1), single(2), single(3)};
    case 6: return {pair(0), pair(2), pair(4), 1};
    case 8: return {pair(0), pair(2), pair(4), pair(6)};
    default: return none;
  }
}

DateTime GameHelper::ConvertStringToDateTime(const std::string& s) {
  std::string t = s;
  for (char& c : t) {
    if (c == '-') c = '/';
    else if (c == '_') c = ':';
  }
  int v[6] = {0, 0, 0, 0, 0, 0};
  int count = 0;
  size_t i = 0;
  auto fail = [&] { return std::invalid_argument("ConvertStringToDateTime: \"" + s + "\" is not a date-time"); };
  std::string_view text = engine::Trim(t);
  // The separator expected after each number, indexed by count - 1: two slashes, a space, two
  // colons.
  const char seps[] = {'/', '/', ' ', ':', ':'};
  while (count < 6) {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    auto n = engine::ParseInt(text.substr(start, i - start));
    // An empty run of digits fails, which also rejects signs and doubled separators. Digits too
    // large for ParseInt fail as well.
    if (i == start || !n) throw fail();
    v[count++] = *n;
    if (i == text.size()) break;
    // The count is tested first, as seps has no entry after the sixth number; text left over there
    // is an error.
    if (count >= 6 || text[i] != seps[count - 1]) throw fail();
    ++i;
    while (count == 3 && i < text.size() && text[i] == ' ') ++i;
  }
  // A date alone or a time with at least minutes is accepted: "2024/3/5" and "2024/3/5 14:07"
  // pass, "2024/3/5 14" throws. Parts left out stay 0.
  if (count != 3 && count < 5) throw fail();
  auto dt = DateTime::Make(v[0], v[1], v[2], v[3], v[4], v[5]);
  if (!dt) throw fail();
  return *dt;
}

namespace {
// Kept apart from rand() so that ResetRandom can seed it without calling back into rand().
std::mt19937& Generator() {
  static std::mt19937 g;
  return g;
}
}  // namespace

std::mt19937& RandNumber::rand() {
  static bool made = false;
  if (!made) {
    made = true;
    ResetRandom();
  }
  return Generator();
}

void RandNumber::ResetRandom() {
  using namespace std::chrono;
  // Nanoseconds divided by 100 are 100 ns ticks. Their low 32 bits repeat after about 429 seconds,
  // so the seed is no unique stamp.
  auto ticks = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  Generator().seed(static_cast<uint32_t>(static_cast<uint64_t>(ticks)));
}

int RandNumber::Random(int inclusiveMin, int exclusiveMax) {
  // An empty or reversed range returns the minimum without a draw, leaving the sequence where it
  // was. It also keeps exclusiveMax - 1 from overflowing.
  if (exclusiveMax <= inclusiveMin) return inclusiveMin;
  std::uniform_int_distribution<int> d(inclusiveMin, exclusiveMax - 1);
  return d(rand());
}

float RandNumber::Random(float inclusiveMin, float inclusiveMax) {
  // The draw is below 1, but narrowing the result to float can round it up to inclusiveMax. With
  // 0.25 between 2 and 6 the result is 3.
  double u = std::generate_canonical<double, 53>(rand());
  return static_cast<float>(u * (static_cast<double>(inclusiveMax) - inclusiveMin) + inclusiveMin);
}

void Common::LogWarning(const std::string& message, const engine::Object* context) {
  // Stays empty for a null context, since dynamic_cast of null gives null, and for objects that
  // are neither kind.
  std::string where;
  if (auto* go = dynamic_cast<const GameObject*>(context)) where = " (" + go->name + ")";
  else if (auto* c = dynamic_cast<const engine::Component*>(context)) where = " (" + c->name() + ")";
  engine::LogWarning(message + where);
}
