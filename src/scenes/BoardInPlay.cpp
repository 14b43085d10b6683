#include "scenes/BoardInPlay.h"

#include "data/DataManager.h"
#include "data/LevelReader.h"
#include "platform/Time.h"
#include "scenes/SceneSnapshot.h"

// The live scene is read into a level that plays on from where it stands (the board saved with
// its play), which starts as a value of that board.
std::optional<BoardInPlay> BoardOfPlayInProgress(std::string& error) {
  const DataManager* data = DataManager::instance.get();
  if (!data) {
    error = "no game is running";
    return std::nullopt;
  }
  const std::optional<std::string> text = data->CurrentLevelText(error);
  if (!text) return std::nullopt;
  const LevelReadResult read = ReadLevelFile(*text);
  if (!read.file) {
    error = read.error;
    return std::nullopt;
  }
  const std::optional<SceneSnapshot> board = SceneSnapshot::Capture();
  if (!board) {
    error = "no board is in play";
    return std::nullopt;
  }
  std::optional<LevelRules> level = LevelRules::Read(board->ToLevel(*read.file), error);
  if (!level) return std::nullopt;
  // The game's random source starts from seed 1; the saved play names how far it has drawn.
  BoardState state = board_rules::StartingBoard(*level, 1, engine::Time::kDefaultStep);
  return BoardInPlay{std::move(*level), state};
}
