#pragma once
// The numbered levels the content ships: "Levels/Level1", "Levels/Level2", ... up to the first
// number without a file. The content is the one truth about how many there are, so a stored level
// index or a level asked for on the command line is checked against the files themselves.
#include <cstdint>
#include <string>

class LevelCatalog {
 public:
  // "Levels/Level" followed by the one-based number of the level at zero-based `index`.
  static std::string Path(int32_t index);
  // How many levels the content holds (0 when it has none). Read from the content folders at each
  // call: a few file checks, made when a level index is read.
  static int32_t Count();
};
