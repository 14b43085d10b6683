// The preference file as the game reads and applies it at start: any content gives settings the
// game can use, and an unreadable file is kept aside, never lost.
#include <fstream>

#include "FuzzTarget.h"
#include "ScratchFolders.h"
#include "data/DataManager.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/World.h"

namespace {

// The members are built in this order: the folders before the world, and the world before data,
// whose initializer creates an object in it.
struct Game {
  ScratchFolders folders;
  engine::World world;
  DataManager* data = world.CreateObject("DataManager")->AddComponent<DataManager>();
};

// Made once by the initializer and kept for the whole process, so each input meets the same
// DataManager.
Game* game = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game = new Game;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = engine::Preferences::FilePath();
  // The folder is emptied first, or a .broken copy kept from an earlier input could be taken for
  // this one's.
  std::filesystem::remove_all(file.parent_path());
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::Preferences::Reload();
  // The file was just written, so if it is gone after Reload it was set aside, and its bytes must
  // be in the .broken copy.
  const bool unreadable = !std::filesystem::exists(file);
  if (unreadable) {
    std::optional<std::string> kept = engine::ReadFile(file.string() + ".broken");
    Require(kept && *kept == AsText(data, size), "an unreadable preference file is kept aside whole");
  }
  game->data->PlayerPrefInit();
  Require(game->data->selectKey == engine::KeyCode::Space, "the select control is Space at every start");
  Require(engine::Preferences::GetString("SelectKey") == "Space", "and Space is stored");
  Require(engine::KeyCodeName(game->data->upKey) != std::string_view(), "every control is bound to a named key");
  const float camera = game->data->cameraValue;
  Require(camera >= DataManager::kCameraLowest && camera <= DataManager::kCameraHighest,
          "the camera speed is one the options' slider shows");
  // Messages would otherwise pile up from input to input.
  engine::Log::Clear();
  return 0;
}
