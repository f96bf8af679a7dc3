#pragma once
// For tests that touch the stores or anything else in the data folder: points the data folder at a
// fresh temporary directory for the fixture's life, so tests neither read a developer's saves nor
// step on each other when CTest runs them in parallel.
//
//   #include "platform/store/temp_data_folder.h"
//   testsupport::TempDataFolder data;   // a member of the fixture
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/runtime/app_options.h"
#include "platform/store/prefs.h"
#include "platform/store/scrambled_store.h"

namespace testsupport {

class TempDataFolder {
 public:
  TempDataFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "inkbike-data-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
    previous_ = engine::Options().dataDir;
    engine::Options().dataDir = dir_;
    engine::PlayerPrefs::Reload();
    engine::ObscuredPrefs::Reload();
  }
  ~TempDataFolder() {
    engine::PlayerPrefs::Reload();
    engine::ObscuredPrefs::Reload();
    engine::Options().dataDir = previous_;
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

}  // namespace testsupport
