#pragma once
// The game's simple persistent values, read from and written to the preferences store at once.
#include <cstdint>

class PlayerDataPrefabs {
 public:
  // Zero-based index of the level being played. A stored index outside the shipped levels reads
  // (and is stored again) as the last level when past the end, the first when negative, with one
  // warning.
  static int32_t CURRENT_LEVEL();
  static void SetCURRENT_LEVEL(int32_t v);
  static int32_t LEVEL_PLAY();
  static void SetLEVEL_PLAY(int32_t v);
  // Coins, stored as the nearest single-precision float: exact up to 2^24.
  static int64_t CURRENT_GOLD();
  static void SetCURRENT_GOLD(int64_t v);
  // Adds `delta` coins (spends them when negative); a sum beyond the 64-bit range stays at its bound,
  // as a balance stored past it reads.
  static void AddCURRENT_GOLD(int64_t delta);
  // Switches stored as 1 or 0; true exactly when the stored integer is 1.
  static bool REDUCED_TIME();
  static void SetREDUCED_TIME(bool v);
  static bool SOUND_ON();
  static void SetSOUND_ON(bool v);
  static bool MUSIC_ON();
  static void SetMUSIC_ON(bool v);
  static bool VIBRATE();
  static void SetVIBRATE(bool v);
};
