#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../NamedCases.h"
#include "data/DataManager.h"
#include "data/LevelReader.h"
#include "dialogue/DialogueManager.h"
#include "mechanics/InputPlayer.h"
#include "mechanics/BoardRules.h"
#include "mechanics/PlayState.h"
#include "platform/Random.h"
#include "progress/TempFolders.h"
#include "scenes/Replay.h"
#include "scenes/ReplaySandbox.h"
#include "scenes/ReplaySession.h"
#include "scenes/ScriptTokens.h"

// The rules over a board value play every shipped solution, and a fixed script on every test level,
// to the same board as the whole game does: the same cubes with the same kinds, counts and flags in
// the same cells, the same grid, steps and result; and the play scene's own board value holds the
// same grid, steps and push flags as the rules' value.

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = CUBESHIFT_ASSET_DIR;
const fs::path kRepo = kAssets.parent_path();
constexpr const char* kTestScript =
    "select +x wait:1 +y wait:1 -x wait:1 -z wait:1 +z select -y select +x wait:2 undo -x wait:3 select +z wait:2 -y wait:5";

struct Play {
  std::string name;
  fs::path level;
  int levelNumber = 2;
  std::string script;
};

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<Play> Plays() {
  std::vector<Play> plays;
  for (int n = 1; fs::exists(kAssets / "Levels(Release)" / (std::to_string(n) + ".json")); ++n)
    plays.push_back({"shipped" + std::to_string(n), kAssets / "Levels(Release)" / (std::to_string(n) + ".json"), n,
                     ReadText(kRepo / "tests/levels/solutions" / (std::to_string(n) + ".txt"))});
  for (const char* folder : {"tests/replay/levels", "tests/solver/levels"}) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kRepo / folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::string name = fs::path(folder).parent_path().filename().string() + "_" + file.stem().string();
      plays.push_back({name, file, 2, kTestScript});
    }
  }
  return plays;
}

std::vector<PlayInput> Inputs(const std::string& script) {
  std::string error;
  std::vector<PlayInput> inputs;
  const std::optional<std::vector<ReplayToken>> tokens = ParseReplayTokens(script, error);
  EXPECT_TRUE(tokens) << error;
  if (!tokens) return inputs;
  for (const ReplayToken& token : *tokens) {
    const std::optional<PlayInput> input = BoardInputOf(token);
    EXPECT_TRUE(input) << "the script holds a token the board does not play";
    if (input) inputs.push_back(*input);
  }
  return inputs;
}

json GridReport(const BoardState& s) {
  json grid = json::array();
  for (int x = 0; x < s.grid.Extent(); ++x)
    for (int y = 0; y < s.grid.Extent(); ++y)
      for (int z = 0; z < s.grid.Extent(); ++z)
        if (std::optional<CubeType> kind = s.KindAt({x, y, z})) grid.push_back({{"pos", {x, y, z}}, {"type", ToString(*kind)}});
  return grid;
}

// The board as the replay report shows it.
json Report(const LevelRules& level, const BoardState& s) {
  json report;
  report["result"] = s.batch >= 0 || s.result == BoardState::Result::Playing ? "playing"
                     : s.result == BoardState::Result::Won                    ? "won"
                                                                               : "lost";
  report["stepCount"] = s.stepCount;
  std::vector<const CubeState*> cubes;
  for (const CubeState& c : s.cubes)
    if (c.alive) cubes.push_back(&c);
  auto key = [](const CubeState* c) { return std::make_tuple(c->cell.x, c->cell.y, c->cell.z, static_cast<int>(c->kind)); };
  std::stable_sort(cubes.begin(), cubes.end(), [&](const CubeState* a, const CubeState* b) { return key(a) < key(b); });
  json list = json::array();
  for (const CubeState* c : cubes)
    list.push_back({{"pos", {c->cell.x, c->cell.y, c->cell.z}},
                    {"type", ToString(c->kind)},
                    {"origin", ToString(c->origin)},
                    {"group", c->group >= 0 ? level.groups[static_cast<size_t>(c->group)] : ""},
                    {"isEvent", c->isEvent},
                    {"label", c->hasLabel ? std::to_string(c->label) : ""}});
  report["cubes"] = list;
  report["grid"] = GridReport(s);
  return report;
}

// The field groups the play scene's board value holds so far. Once the level has ended (as `rules`
// tells) the player's leave to move is left out: the game lets a push under way end after the
// level's end took that leave, and gives it back, where the rules end the push first.
json SceneBoardPart(const BoardState& s, const BoardState& rules) {
  json part = {{"grid", GridReport(s)},
               {"stepCount", s.stepCount},
               {"staticPredict", s.staticPredict},
               {"dynamicPredict", s.dynamicPredict}};
  if (!rules.isGameEnd) part["playerCanMove"] = s.playerCanMove;
  return part;
}

// The fields of the game's report that the board value holds, positions as cells.
json Kept(const json& live) {
  json kept;
  for (const char* field : {"result", "stepCount", "cubes", "grid"}) kept[field] = live[field];
  for (json& cube : kept["cubes"])
    for (json& v : cube["pos"]) v = static_cast<int>(v.get<double>());
  return kept;
}

// Draws the game took from its random source since it was seeded.
RandomState LiveRandom(uint32_t seed) {
  const std::mt19937 live = *engine::Random::State();
  std::mt19937 mine(seed);
  for (uint64_t draws = 0; draws < 100000; ++draws, mine()) {
    if (mine == live) return {seed, draws};
  }
  ADD_FAILURE() << "the live random source is not a seeded one";
  return {};
}

// What the game's guide has to say in the level started.
LevelRules::Guide LiveGuide() {
  const DialogueManager& dialogue = *DialogueManager::instance;
  LevelRules::Guide guide;
  guide.lines = dialogue.lineType == Line_Types::Tutorial ? LevelRules::Guide::Lines::Tutorial
                : dialogue.lineType == Line_Types::Specific ? LevelRules::Guide::Lines::Fixed
                                                            : LevelRules::Guide::Lines::Random;
  guide.fixedLines = static_cast<int32_t>(dialogue.linesSpecific.size());
  guide.moodLines = {static_cast<int32_t>(dialogue.linesHappy.size()), static_cast<int32_t>(dialogue.linesNormal.size()),
                     static_cast<int32_t>(dialogue.linesAngry.size())};
  return guide;
}

// The grid play reads and writes is the one the play scene's board value holds.
bool SceneBoardHoldsTheLiveGrid() {
  return PlayState::instance && DataManager::instance &&
         DataManager::instance->KeepsLiveGridIn(&PlayState::instance->board.grid);
}

using named_cases::PrintTo;

class BoardRulesPlay : public TempFolders, public ::testing::WithParamInterface<Play> {};

// Input by input: after every push the board is the game's.
TEST_P(BoardRulesPlay, EndsEveryInputOnTheSameBoardAsTheGame) {
  const Play& play = GetParam();
  std::string error;
  const std::string text = ReadText(play.level);
  const LevelReadResult read = ReadLevelFile(text);
  ASSERT_TRUE(read.file) << read.error;
  std::optional<LevelRules> level = LevelRules::Read(*read.file, error);
  ASSERT_TRUE(level) << error;

  ReplaySandbox sandbox;
  ReplayOptions options;
  options.levelNumber = play.levelNumber;
  ReplaySession::ResetProcessState(options);
  ReplaySession live(options, text);
  ASSERT_TRUE(live.StartLevel());
  ASSERT_TRUE(SceneBoardHoldsTheLiveGrid());
  level->guide = LiveGuide();
  InputPlayer board(*level, board_rules::StartingBoard(*level, options.seed), options.dt);
  ASSERT_EQ(board.state().random.draws, LiveRandom(options.seed).draws) << "the random source at the start";

  const std::optional<std::vector<ReplayToken>> tokens = ParseReplayTokens(play.script, error);
  ASSERT_TRUE(tokens) << error;
  const std::vector<PlayInput> inputs = Inputs(play.script);
  ASSERT_EQ(inputs.size(), tokens->size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (live.Apply((*tokens)[i], error) != ScriptPlayer::Outcome::Done) break;
    board.Apply(inputs[i]);
    ASSERT_EQ(Report(*level, board.state()).dump(1), Kept(live.Report()).dump(1))
        << "after input " << i + 1 << " of: " << play.script;
    ASSERT_EQ(SceneBoardPart(PlayState::instance->board, board.state()).dump(1),
              SceneBoardPart(board.state(), board.state()).dump(1))
        << "the scene's board value, after input " << i + 1 << " of: " << play.script;
  }
  live.Settle();
  board.Settle();
  EXPECT_EQ(Report(*level, board.state()).dump(1), Kept(live.Report()).dump(1)) << "at rest";
  EXPECT_TRUE(SceneBoardHoldsTheLiveGrid()) << "at rest";
  EXPECT_EQ(SceneBoardPart(PlayState::instance->board, board.state()).dump(1),
            SceneBoardPart(board.state(), board.state()).dump(1))
      << "the scene's board value at rest";
}

INSTANTIATE_TEST_SUITE_P(EveryPlay, BoardRulesPlay, ::testing::ValuesIn(Plays()), named_cases::ByName());

// Scripts of random inputs, the same every run: walks, picks, pushes in every direction, undos and
// short waits, on every shipped level.
std::vector<Play> RandomPlays() {
  std::vector<Play> plays;
  std::mt19937 random(7);
  const char* const kWords[] = {"+x", "-x", "+y", "-y", "+z", "-z", "select", "select", "undo", "wait:0.1", "wait:0.7"};
  for (int n = 1; fs::exists(kAssets / "Levels(Release)" / (std::to_string(n) + ".json")); ++n)
    for (int k = 0; k < 6; ++k) {
      std::string script;
      for (int t = 0; t < 120; ++t) script += std::string(kWords[random() % std::size(kWords)]) + " ";
      plays.push_back({"shipped" + std::to_string(n) + "_random" + std::to_string(k),
                       kAssets / "Levels(Release)" / (std::to_string(n) + ".json"), n, script});
    }
  return plays;
}

INSTANTIATE_TEST_SUITE_P(RandomPlay, BoardRulesPlay, ::testing::ValuesIn(RandomPlays()), named_cases::ByName());

}  // namespace
