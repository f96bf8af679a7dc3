/*
 * Reads and writes persistent values through PlayerPrefs under fixed string keys, with no copy
 * kept here, so a getter sees what was last stored. Setters do no range checks; the level and gold
 * getters correct out-of-range values on reading, and only the level getter stores its correction.
 */
#include "core/player_prefabs.h"

#include <cmath>

#include "core/level_catalog.h"
#include "platform/runtime/log.h"
#include "platform/runtime/text.h"
#include "platform/store/prefs.h"

using engine::PlayerPrefs;

namespace {
bool GetSwitch(const char* key, bool defaultOn) { return PlayerPrefs::GetInt(key, defaultOn ? 1 : 0) == 1; }
void SetSwitch(const char* key, bool v) { PlayerPrefs::SetInt(key, v ? 1 : 0); }
}  // namespace

int32_t PlayerDataPrefabs::CURRENT_LEVEL() {
  const int32_t stored = PlayerPrefs::GetInt("CURRENT_LEVEL", 0);
  const int32_t count = LevelCatalog::Count();
  // With an empty catalog the stored index is returned unchanged, since count - 1 would be -1.
  if (count == 0 || (stored >= 0 && stored < count)) return stored;
  // An index from another build, a hand edit or damage: the nearest shipped level is played and
  // stored, so the warning comes once.
  const int32_t index = stored < 0 ? 0 : count - 1;
  // The index is zero-based but the message counts from 1: stored 12 with 10 levels gives index 9
  // and "level 10".
  engine::LogWarning(engine::Str("[PlayerDataPrefabs] the stored CURRENT_LEVEL ", stored, " is outside the ", count,
                                 " shipped levels; level ", index + 1, " is played"));
  PlayerPrefs::SetInt("CURRENT_LEVEL", index);
  return index;
}
void PlayerDataPrefabs::SetCURRENT_LEVEL(int32_t v) { PlayerPrefs::SetInt("CURRENT_LEVEL", v); }
int32_t PlayerDataPrefabs::LEVEL_PLAY() { return PlayerPrefs::GetInt("LEVEL_PLAY", 0); }
void PlayerDataPrefabs::SetLEVEL_PLAY(int32_t v) { PlayerPrefs::SetInt("LEVEL_PLAY", v); }

int64_t PlayerDataPrefabs::CURRENT_GOLD() {
  float f = PlayerPrefs::GetFloat("CURRENT_GOLD", 0.0f);
  // A value outside the 64-bit range (or not a number) cannot be truncated; it reads as the nearest bound.
  if (std::isnan(f)) return 0;
  // The literal is 2^63, one more than INT64_MAX, so >= also catches 2^63 itself, whose cast would
  // be undefined.
  if (f >= 9.2233720368547758e18f) return INT64_MAX;
  if (f <= -9.2233720368547758e18f) return INT64_MIN;
  return static_cast<int64_t>(f);
}
void PlayerDataPrefabs::SetCURRENT_GOLD(int64_t v) { PlayerPrefs::SetFloat("CURRENT_GOLD", static_cast<float>(v)); }
void PlayerDataPrefabs::AddCURRENT_GOLD(int64_t delta) {
  int64_t sum = 0;
  // The sum can overflow only in the direction of delta, so its sign picks the bound.
  if (__builtin_add_overflow(CURRENT_GOLD(), delta, &sum)) sum = delta > 0 ? INT64_MAX : INT64_MIN;
  SetCURRENT_GOLD(sum);
}

// Off until stored, unlike the switches below, which start on.
bool PlayerDataPrefabs::REDUCED_TIME() { return GetSwitch("REDUCED_TIME", false); }
void PlayerDataPrefabs::SetREDUCED_TIME(bool v) { SetSwitch("REDUCED_TIME", v); }
bool PlayerDataPrefabs::SOUND_ON() { return GetSwitch("SOUND_ON", true); }
void PlayerDataPrefabs::SetSOUND_ON(bool v) { SetSwitch("SOUND_ON", v); }
bool PlayerDataPrefabs::MUSIC_ON() { return GetSwitch("MUSIC_ON", true); }
void PlayerDataPrefabs::SetMUSIC_ON(bool v) { SetSwitch("MUSIC_ON", v); }
bool PlayerDataPrefabs::VIBRATE() { return GetSwitch("VIBRATE", true); }
void PlayerDataPrefabs::SetVIBRATE(bool v) { SetSwitch("VIBRATE", v); }
