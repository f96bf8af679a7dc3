#pragma once
// The shop's art: the picture and the locked picture of every skin and trail, drawn from the bike as
// the game's content builds it (so a tile shows what the bike will show), and the shop's sheet, tile,
// selection frame and lock badge.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

namespace artgen {

struct MadeArt {
  std::string name;
  std::function<Canvas()> make;
};

// `content` is the game's content folder: the items come from its skin table, their shapes from the
// bike in its level template. Empty (with a message) when either cannot be read.
std::vector<MadeArt> ShopArt(const std::filesystem::path& content);

}  // namespace artgen
