#include <cmath>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "NamedCases.h"
#include "data/SaveFile.h"
#include "mechanics/Cube.h"
#include "scenes/ObjectManager.h"
#include "dialogue/DialogueManager.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "mechanics/CubeController.h"
#include "scenes/HintFinder.h"
#include "ui/MenuWorld.h"
#include "levels/ShippedFewestSteps.h"

namespace {

using named_cases::PrintTo;

const std::filesystem::path kRepo = std::filesystem::path(CUBESHIFT_ASSET_DIR).parent_path();

glm::ivec3 CellOf(const engine::GameObject& object) {
  const engine::Vec3 p = object.position();
  return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), static_cast<int>(std::lround(p.z))};
}

class HintPlayTest : public MenuWorld {
 protected:
  HintFinder* Hints() {
    CubeController* controller = ScriptPlayer::Controller();
    return controller ? controller->gameObject().GetComponent<HintFinder>() : nullptr;
  }

  // As a player does what the hint shows: lets go of another cube, walks the cursor onto the
  // outlined cube, picks it up and pushes it the arrow's way.
  // Frames run on while the search does; a loaded machine can take longer than any count of frames,
  // so the answer is then waited for.
  void AwaitAnswer() {
    for (int i = 0; i < 60 && Hints()->Searching(); ++i) Wait(0.05f);
    Hints()->WaitForAnswer();
  }

  void Follow(const BoardHint& hint) {
    PickUp(hint);
    Apply({.kind = ReplayToken::Kind::Move, .direction = hint.direction});
  }

  // Walks the cursor onto the hinted cube and picks it up, unless it is held already.
  void PickUp(const BoardHint& hint) {
    CubeController& controller = *ScriptPlayer::Controller();
    const engine::GameObject* held = controller.nowSelectCube.get();
    if (held && CellOf(*held) == hint.cell) return;
    if (held) Apply({.kind = ReplayToken::Kind::Select});
    for (int axis = 0; axis < 3; ++axis) {
      glm::ivec3 step{0};
      step[axis] = hint.cell[axis] > CellOf(controller.gameObject())[axis] ? 1 : -1;
      for (int k = 0; k < 10 && CellOf(controller.gameObject())[axis] != hint.cell[axis]; ++k)
        Apply({.kind = ReplayToken::Kind::Move, .direction = step});
    }
    ASSERT_EQ(CellOf(controller.gameObject()), hint.cell);
    Apply({.kind = ReplayToken::Kind::Select});
    ASSERT_TRUE(controller.nowSelectCube) << "the outlined cube is picked up";
  }

  static bool LogHas(std::string_view part) {
    for (const auto& line : engine::Log::Lines())
      if (line.text.find(part) != std::string::npos) return true;
    return false;
  }

  bool MarksShown() const {
    const engine::GameObject* cube = world.Find("HintCube");
    const engine::GameObject* arrow = world.Find("HintArrow");
    return cube && arrow && cube->activeSelf() && arrow->activeSelf();
  }
};

// Level 2 takes two pushes at the fewest: asked twice, the hints lead there, each shown until the
// push that follows it, and the result and the record count them.
TEST_F(HintPlayTest, AScriptAsksForHintsFollowsThemAndWinsWithTheHintsCounted) {
  Launch();
  Unlock(2);
  PlayLevel(2);
  ASSERT_TRUE(Hints());
  int hints = 0;
  for (; hints < 6 && ScriptPlayer::Result() == "playing"; ++hints) {
    Apply({.kind = ReplayToken::Kind::Hint});
    ASSERT_TRUE(Hints()->Shown()) << "hint " << hints + 1;
    EXPECT_TRUE(MarksShown());
    const BoardHint hint = *Hints()->Shown();
    EXPECT_EQ(hint.pushesLeft, 2 - hints);
    EXPECT_EQ(LogHas("Hint taken from the way found before"), hints > 0) << "a hint along the way needs no search";
    Follow(hint);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(Hints() && Hints()->Shown()) << "the push clears the hint";
    EXPECT_FALSE(MarksShown());
    Wait(1.0f);
  }
  ASSERT_EQ(ScriptPlayer::Result(), "won");
  EXPECT_EQ(hints, 2);
  ASSERT_TRUE(menu->hintsUsedInGame);
  EXPECT_TRUE(menu->hintsUsedInGame->gameObject().activeInHierarchy());
  EXPECT_EQ(menu->hintsUsedInGame->text, "Hints used: 2");
  EXPECT_EQ(data->levelRecords[1].hintsUsed, 2);
  EXPECT_EQ(SaveFile::Read(30).save.levelRecords[1].hintsUsed, 2) << "the hints are in the file";
}

// The button and the key ask as the token does; an undo takes the hint away with the push.
TEST_F(HintPlayTest, TheHintButtonAndKeyShowAHintThatAnUndoClears) {
  Launch();
  Unlock(2);
  PlayLevel(2);
  Click("hintButton");
  AwaitAnswer();
  ASSERT_TRUE(Hints()->Shown());
  const BoardHint first = *Hints()->Shown();
  Follow(first);
  Wait(1.0f);
  Key(engine::KeyCode::H);
  AwaitAnswer();
  ASSERT_TRUE(Hints()->Shown());
  EXPECT_TRUE(MarksShown());
  Apply({.kind = ReplayToken::Kind::Undo});
  EXPECT_FALSE(Hints()->Shown());
  EXPECT_FALSE(MarksShown());
  Apply({.kind = ReplayToken::Kind::Hint});
  ASSERT_TRUE(Hints()->Shown());
  EXPECT_EQ(Hints()->Shown()->cell, first.cell) << "back on the first board, the first hint again";
  EXPECT_EQ(Hints()->Shown()->direction, first.direction);
  EXPECT_EQ(PlayState::instance->hintsUsed, 3);
}

class HintOnEveryLevel : public HintPlayTest, public ::testing::WithParamInterface<ShippedLevelCase> {};

// The board the game reads from its scene is the level as it starts: the first hint promises the
// level's fewest steps, and the cube it outlines stands where the scene has a cube.
TEST_P(HintOnEveryLevel, TheFirstHintOfALevelPromisesItsFewestSteps) {
  const int n = GetParam().level;
  Launch();
  Unlock(n);
  data->currentLevel = n;
  ScenesManager::instance->ChangeScene("PlayScene");
  Wait(3.0f);
  ASSERT_TRUE(Hints());
  Apply({.kind = ReplayToken::Kind::Hint});
  ASSERT_TRUE(Hints()->Shown());
  EXPECT_EQ(Hints()->Shown()->pushesLeft, kFewestSteps[n - 1]);
  bool found = false;
  for (const Cube* cube : ObjectManager::instance->CubeParent->GetComponentsInChildren<Cube>(false))
    found = found || CellOf(cube->gameObject()) == Hints()->Shown()->cell;
  EXPECT_TRUE(found) << "a cube at the outlined cell";
}

INSTANTIATE_TEST_SUITE_P(Shipped, HintOnEveryLevel, ::testing::ValuesIn(ShippedLevelCases()), named_cases::ByName());

// Seen end on, the arrow cannot tell towards from away: the guide names the keys as bound, and the
// key it names for the push pushes the cube the hinted way from the side the stage is seen from.
TEST_F(HintPlayTest, TheGuideNamesTheBoundKeyThatMakesTheHintedPush) {
  Launch();
  data->upKey = engine::KeyCode::I;
  data->downKey = engine::KeyCode::K;
  data->leftKey = engine::KeyCode::F;
  data->rightKey = engine::KeyCode::G;
  data->frontKey = engine::KeyCode::N;
  data->backKey = engine::KeyCode::M;
  Unlock(2);
  PlayLevel(2);
  Apply({.kind = ReplayToken::Kind::Hint});
  ASSERT_TRUE(Hints()->Shown());
  const BoardHint hint = *Hints()->Shown();
  Wait(3.0f);
  ASSERT_TRUE(DialogueManager::instance && DialogueManager::instance->dialogueTextMOK);
  const std::string line = DialogueManager::instance->dialogueTextMOK->text;
  const std::string lead = "Pick up the outlined cube with Space and push it with ";
  ASSERT_EQ(line.rfind(lead, 0), 0u) << line;
  const std::optional<engine::KeyCode> named = engine::ParseKeyCode(line.substr(lead.size(), line.size() - lead.size() - 1));
  ASSERT_TRUE(named) << line;
  PickUp(hint);
  const engine::GameObject* cube = ScriptPlayer::Controller()->nowSelectCube.get();
  ASSERT_TRUE(cube);
  Key(*named);
  Wait(3.0f);
  const glm::ivec3 moved = CellOf(*cube) - hint.cell;
  const int along = moved.x * hint.direction.x + moved.y * hint.direction.y + moved.z * hint.direction.z;
  EXPECT_GT(along, 0) << "pushed the hinted way";
  EXPECT_EQ(moved, hint.direction * along) << "and along it only";
}

// A gold cube in an empty box slides from wall to wall and never stops on the finishing point inside.
TEST_F(HintPlayTest, WhereNoWayIsLeftTheGuideSaysSoAndNamesUndoAndRestart) {
  Launch();
  data->undoKey = engine::KeyCode::U;
  ASSERT_FALSE(menu->TestEditorLevel(*engine::ReadFile(kRepo / "tests/solver/levels/stuck.json")));
  Wait(3.0f);
  Apply({.kind = ReplayToken::Kind::Hint});
  Wait(3.0f);
  ASSERT_TRUE(DialogueManager::instance && DialogueManager::instance->dialogueTextMOK);
  EXPECT_EQ(DialogueManager::instance->dialogueTextMOK->text, "No way to win is left. U undoes a push, R starts again.");
  EXPECT_FALSE(Hints()->Shown());
  EXPECT_FALSE(MarksShown());
  EXPECT_EQ(PlayState::instance->hintsUsed, 0) << "only a push shown counts";
}

}  // namespace
