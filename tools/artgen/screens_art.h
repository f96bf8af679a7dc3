#pragma once
// The art of the screens: panels, buttons, icons, switches, the coin, the multiplier arrow and its
// bands.
#include <vector>

#include "canvas.h"

namespace artgen {

const std::vector<Art>& ScreensArt();

}  // namespace artgen
