#pragma once
// The folder that holds saves, stores and analytics logs: `--data-dir DIR` when given, else
// $XDG_DATA_HOME/inkbike, else ~/.local/share/inkbike.
#include <filesystem>
#include <string>

namespace engine {

std::filesystem::path DataFolder();

// Creates the data folder when it is missing. False (with a reason) when it cannot be made.
bool EnsureDataFolder(std::string* error = nullptr);

// The advisory lock of a data folder ("inkbike.lock" in it), so that two runs on one folder never
// overwrite each other's saves: only the run holding it writes. Taken on first use and held while
// the process works on that folder (it moves when the process turns to another folder). False when
// another process holds it or it cannot be taken; that is logged once per folder as a warning, and
// as an error when the folder itself cannot be created (nothing can be saved at all). A run that
// takes the lock first removes the temporary files that interrupted writes left there.
bool LockDataFolder(const std::filesystem::path& folder);

}  // namespace engine
