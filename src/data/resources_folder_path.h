#pragma once
// Folder names that begin the content paths of the loader; each ends with "/".
#include <string>

class ResourcesFolderPath {
 public:
  static constexpr const char* FOLDER_ICON_CARD = "Textures/IconCard/";
  static constexpr const char* FOLDER_PLAYER = "Prefabs/Player/";
  static inline std::string FOLDER_CONFIGURATION = "Configuration/";
  static inline std::string FOLDER_WORLD_MAP = "Configuration/WorldMap/";
  static inline std::string FOLDER_TEXTURES = "Textures/";
};

class CardTags {
 public:
  static constexpr const char* Name = "IconSkill";
};
