// The dialogue script readers: the same text as the story script, the general remarks, the
// level lines and the speaker list of the first file, read for the first levels.
#include <fstream>

#include "FuzzTarget.h"
#include "ScratchFolders.h"
#include "data/DataManager.h"
#include "dialogue/DialogueManager.h"
#include "platform/World.h"

namespace {

struct Game {
  ScratchFolders folders;
  engine::World world;
  DataManager* data = world.CreateObject("DataManager")->AddComponent<DataManager>();
  DialogueManager* dialogue = world.CreateObject("DialogueManager")->AddComponent<DialogueManager>();
};

Game* game = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game = new Game;
  game->data->MAX_STAGE_NUM = 60;
  std::filesystem::create_directories(game->folders.root() / "assets" / "Dialogues" / "en");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = game->folders.root() / "assets" / "Dialogues" / "en";
  for (const char* name : {"en_dialogue01.txt", "en_dialogue02.txt", "en_hint00.txt", "en_hint01.txt", "nameList.json"})
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  DialogueManager& dialogue = *game->dialogue;
  dialogue.LevelBackgroundMapping();
  for (int32_t level : {1, 2, 51}) {
    game->data->currentLevel = level;
    dialogue.TxtToDialogue(std::to_string(level));
    for (const Dialogue& d : dialogue.dialogues) Require(!d.sentences.empty(), "a dialogue has its sentence");
    dialogue.GetIngameLines(level);
  }
  engine::Log::Clear();
  return 0;
}
