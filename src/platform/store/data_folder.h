#pragma once
// The folder that holds saves, stores and analytics logs: `--data-dir DIR` when given, else
// $XDG_DATA_HOME/inkbike, else ~/.local/share/inkbike.
#include <filesystem>
#include <string>

namespace engine {

std::filesystem::path DataFolder();

// Creates the data folder when it is missing. False (with a reason) when it cannot be made.
bool EnsureDataFolder(std::string* error = nullptr);

}  // namespace engine
