#pragma once
// Small helpers of the core: list copy, screen ratio, children, rounding, sizing, colour and date
// parsing; one shared random generator; warning and assertion shortcuts; a game state holder.
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/singleton.h"
#include "core/utility_game.h"
#include "platform/runtime/math.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

class GameHelper {
 public:
  template <class T>
  static std::vector<T> Clone(const std::vector<T>& oldList) {
    std::vector<T> copy;
    copy.reserve(oldList.capacity());
    copy.insert(copy.end(), oldList.begin(), oldList.end());
    return copy;
  }
  // The main camera's aspect divided by 9/16 (1 on a 9:16 portrait screen); 1 without a camera.
  static float GetRatio();
  static void DeleteAllChilds(engine::GameObject* t);
  static void HideAllChilds(engine::GameObject* t);
  static void DeleteDestroyImmediateAllChilds(engine::GameObject* t);
  // Halves go to the even neighbour: Round(0.125, 2) is 0.12.
  static float Round(float value, int digits);
  static std::vector<engine::GameObject*> GetAllObjectsInScene();
  static void SetSizeFollowWidth(engine::Image* img, int maxWidth);
  static void SetSizeFollowHeight(engine::Image* img, int maxHeight);
  static engine::Vector3 GetSizeScaleOfSprite(const engine::SpriteRenderer* sprite);
  // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a basic colour name; all components 0 otherwise.
  static engine::Color GetColorFromString(const std::string& hex);
  // "2024-03-05 14_07_09" (any "-" read as "/", "_" as ":"), in the invariant format year/month/day
  // [hours:minutes[:seconds]]. Throws std::invalid_argument when it names no date-time.
  static DateTime ConvertStringToDateTime(const std::string& s);
  static DateTime StartOfDay(const DateTime& date) { return date.Date(); }
};

class RandNumber {
 public:
  static std::mt19937& rand();
  // A new generator seeded with the low 32 bits of the local time in 100 ns ticks.
  static void ResetRandom();
  static int Random(int inclusiveMin, int exclusiveMax);
  static float Random(float inclusiveMin, float inclusiveMax);
  static float Random01() { return Random(0.0f, 1.0f); }
  static inline bool isLog = false;
};

class Common {
 public:
  static void Log(const std::string&) {}
  template <class... A>
  static void Log(const std::string&, A&&...) {}
  static void LogWarning(const std::string& message, const engine::Object* context);
  template <class... A>
  static void LogWarning(const engine::Object* context, const std::string& format, A&&... args) {
    LogWarning(UtilityGame::Format(format, std::forward<A>(args)...), context);
  }
  static void Warning(bool condition, const std::string& message, const engine::Object* context = nullptr) {
    if (!condition) LogWarning(message, context);
  }
  template <class... A>
  static void Warning(bool condition, const engine::Object* context, const std::string& format, A&&... args) {
    if (!condition) LogWarning(UtilityGame::Format(format, std::forward<A>(args)...), context);
  }
  // Throws std::logic_error when `condition` is false.
  static void Assert(bool condition) {
    if (!condition) throw std::logic_error("");
  }
  static void Assert(bool condition, const std::string& message) {
    if (!condition) throw std::logic_error(message);
  }
  template <class A0, class... A>
  static void Assert(bool condition, const std::string& format, A0&& a0, A&&... args) {
    if (!condition)
      throw std::logic_error(UtilityGame::Format(format, std::forward<A0>(a0), std::forward<A>(args)...));
  }
};

enum class GameState : int32_t { Playing = 0, Thief = 1, Win = 2, Lose = 3 };
ENGINE_ENUM(GameState, Playing, Thief, Win, Lose)

class GameStates : public Singleton<GameStates> {
  ENGINE_COMPONENT(GameStates)
 public:
  GameState gameState = GameState::Playing;
  GameState GetGameState() const { return gameState; }
  void SetGameState(GameState s) { gameState = s; }
};
