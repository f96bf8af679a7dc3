/*
 * Fixes the folder and type for three kinds of content and leaves finding, caching and type checks
 * to Load.
 */
#include "data/load_resources_controller.h"

#include "data/data_skin.h"
#include "data/sound_data.h"
#include "platform/render/texture.h"
#include "platform/runtime/codecs.h"

// Defined here because Load needs the complete type, which the header only declares.
std::shared_ptr<SkinData> LoadResourcesController::LoadSkinData() {
  return Load<SkinData>(ResourcesFolderPath::FOLDER_CONFIGURATION, "SkinData");
}

std::shared_ptr<SoundData> LoadResourcesController::LoadSoundData() {
  return Load<SoundData>(ResourcesFolderPath::FOLDER_CONFIGURATION, "SoundData");
}

std::shared_ptr<engine::Sprite> LoadResourcesController::LoadSkinByName(const std::string& name) {
  return Load<engine::Sprite>(ResourcesFolderPath::FOLDER_TEXTURES, name);
}

ENGINE_DEFINE_COMPONENT(LoadResourcesController, engine::Component)
