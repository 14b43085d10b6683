/*
 * Plays the level map inside the test process: it sets how many levels exist and are unlocked,
 * clicks widgets by name, lets time pass and reads the menu's state directly. Covered are the
 * division of levels into pages and the slide between them, open and locked tiles, the window of a
 * chosen level with its record and description, and the progress window with its sorting. Records
 * are indexed from 0, so level n is entry n - 1. Level counts and records are set before the map
 * is opened, as its tiles are made from them.
 */
#include <string>

#include <gtest/gtest.h>

#include "data/SaveFile.h"
#include "ui/LeaderboardRow.h"
#include "ui/LockedStageDetector.h"
#include "ui/MenuWorld.h"
#include "ui/StageMouseDetector.h"

namespace {

class LevelMapTest : public MenuWorld {
 protected:
  // The game is launched for each test of this fixture. A test that needs its own save on disk
  // must write it before the launch, so it derives from MenuWorld directly.
  void SetUp() override {
    MenuWorld::SetUp();
    Launch();
  }
  // The game as if it shipped `levels` levels, `unlocked` of them playable.
  void Ship(int32_t levels, int32_t unlocked) {
    data->MAX_STAGE_NUM = levels;
    // Rounds up to whole pages of 24: 30 levels give 53 / 24 = 2 and 24 levels give 47 / 24 = 1.
    data->LevelPages = (levels + 23) / 24;
    Unlock(unlocked);
  }
  engine::GameObject& Page(size_t i) const { return *menu->pagesContent->children().at(i); }
  // The page's first child is the holder of its tiles, so the tiles are that child's children.
  size_t TilesOn(size_t page) const {
    return Page(page).children().front()->childCount();
  }
  // An open tile is known by its StageMouseDetector. A level without any tile also gives false, so
  // a false answer alone does not prove that a locked tile is there.
  bool Unlocked(int32_t level) const {
    engine::GameObject* tile = world.Find("level:" + std::to_string(level));
    return tile && tile->GetComponent<StageMouseDetector>();
  }
  // The pages move as one strip: 0 shows the first page and -1920 the second.
  float Slide() const { return menu->pagesContent->localPosition().x; }
};

TEST_F(LevelMapTest, ThirtyLevelsMakeTwoPagesAndTheFirstFiveAreOpen) {
  Ship(30, 5);
  Click("startgameTMP");
  ASSERT_EQ(menu->pagesContent->childCount(), 2u);
  EXPECT_EQ(Page(1).localPosition().x, 1920.0f);
  EXPECT_EQ(TilesOn(0), 24u);
  EXPECT_EQ(TilesOn(1), 6u);
  EXPECT_TRUE(Unlocked(5));
  EXPECT_FALSE(Unlocked(6));
  EXPECT_EQ(menu->pagesDotContent->childCount(), 2u);
  std::string error;
  // Level 25 has a tile, but on the second page, out of view, so the click must be refused with an
  // error that names it.
  EXPECT_FALSE(TryClick("level:25", error));
  EXPECT_NE(error.find("level:25"), std::string::npos) << error;
}

TEST_F(LevelMapTest, PagesSlideAndSnapAndStopAtTheEnds) {
  Ship(30, 30);
  Click("startgameTMP");
  Click("lastPageButton");  // already on the first page
  EXPECT_FALSE(menu->isChangePage);
  Click("nextPageButton");
  EXPECT_EQ(menu->currentLevelPage, 1);
  EXPECT_EQ(menu->changeDest, -1920.0f);
  Wait(0.5f);
  // Half a second in, the strip must be under way but not yet there; the bounds are wide so that
  // the easing of the slide may change.
  EXPECT_LT(Slide(), -100.0f);
  EXPECT_GT(Slide(), -1920.0f);
  Wait(3.0f);
  EXPECT_FALSE(menu->isChangePage);
  // Compared exactly: the slide has to end on the page's position, not merely near it.
  EXPECT_EQ(Slide(), -1920.0f);
  Click("nextPageButton");  // already on the last page
  EXPECT_EQ(menu->currentLevelPage, 1);
  Click("level:25");
  EXPECT_EQ(data->currentLevel, 25);
  EXPECT_EQ(menu->levelText->text, "Level 25");
  EXPECT_FALSE(menu->levelContents->text.empty());
  // Set by hand, since 61 is beyond the 30 levels shipped here and no tile could choose it. The
  // window must clear the text left by level 25.
  data->currentLevel = 61;
  menu->ShowLevelContent(true, false);
  EXPECT_TRUE(menu->levelContents->text.empty()) << "no description record";
  EXPECT_EQ(menu->timeRecordText->text, "0.00s");
  Click("cancelContentButton");
  EXPECT_TRUE(Active(menu->levelMap));
  // The scroll waits at y = 1000 and unrolls to 0. Cancelling has to put it back up, or the next
  // level's window would open without the movement.
  const engine::RectTransform& scroll = *menu->rollDown->gameObject().GetComponent<engine::RectTransform>();
  EXPECT_EQ(scroll.anchoredPosition, glm::vec2(0, 1000));
  Click("level:26");
  Wait(1.5f);
  EXPECT_EQ(scroll.anchoredPosition, glm::vec2(0, 0)) << "rolled down again";
}

// The edge of the rounding: a full page must not be followed by an empty one.
TEST_F(LevelMapTest, ExactlyTwentyFourLevelsMakeOnePage) {
  Ship(24, 1);
  Click("startgameTMP");
  EXPECT_EQ(menu->pagesContent->childCount(), 1u);
  EXPECT_EQ(TilesOn(0), 24u);
}

TEST_F(LevelMapTest, TilesShowStarsAndTheWindowTheBestResult) {
  Unlock(2);
  data->levelRecords[1].starsGet = 2;
  data->levelRecords[1].timeUsed = 12.5f;
  data->levelRecords[1].stepUsed = 7;
  Click("startgameTMP");
  const auto* tile = world.Find("level:2")->GetComponent<StageMouseDetector>();
  // Two stars light the images at 0 and 1; the third, at 2, keeps another colour than full white.
  EXPECT_EQ(tile->images[1]->colour, engine::Colour(1.0f));
  EXPECT_NE(tile->images[2]->colour, engine::Colour(1.0f));
  Click("level:2");
  EXPECT_EQ(menu->timeRecordText->text, "12.50s");
  EXPECT_EQ(menu->stepRecordText->text, "7");
  Click("openLeaderboardButton");
  EXPECT_FALSE(Active(menu->levelContentPopup));
  EXPECT_EQ(menu->currentUserLevelRecord->text, "Level: 2\nStars: 2\nTime: 12.50s");
  Click("closeLeaderboardButton");
  EXPECT_TRUE(Active(menu->levelContentPopup));
  EXPECT_FALSE(Active(menu->levelLeaderboardWindow));
}

// A save damaged by hand, with a best run no play can make: the map shows it bounded, not as the
// 39 digits of the largest float.
class DamagedSaveMapTest : public MenuWorld {};

TEST_F(DamagedSaveMapTest, ABestRunBeyondAnyPlayShowsBounded) {
  LevelRecord beyond(2);
  beyond.starsGet = 1;
  beyond.stepUsed = 2147483647;
  beyond.timeUsed = 3.4e38f;
  // Written before the launch, which is when the game reads its save. The step count is the
  // largest int32_t and the time is near the largest float; both are shown as 1000000.
  ASSERT_TRUE(SaveFile::Write(DataSave(false, false, 2, {LevelRecord(1), beyond}, "v0.0.1")));
  Launch();
  Click("startgameTMP");
  Click("level:2");
  EXPECT_EQ(menu->timeRecordText->text, "1000000.00s");
  EXPECT_EQ(menu->stepRecordText->text, "1000000");
}

TEST_F(LevelMapTest, BackToTheMainMenuKeepsTheSelection) {
  Key(engine::KeyCode::S);
  Key(engine::KeyCode::W);
  Click("startgameTMP");
  Click("levelBackButton");
  EXPECT_TRUE(Shown(menu->mainSceneGroup));
  EXPECT_FALSE(Shown(menu->mainSceneGroup_NoBloom));
  // The map itself holds 0 while no level is chosen; going back sets -1.
  EXPECT_EQ(data->currentLevel, -1);
}

TEST_F(LevelMapTest, DescriptionsFollowTheLanguage) {
  Ship(30, 30);
  Click("startgameTMP");
  struct Case {
    Language language;
    int32_t level;
    const char* text;
  };
  const Case cases[] = {
      {Language::en, 2, "Two gold cubes and two finishing points: let one cube stop the other."},
      {Language::Tchinese, 2, "兩個金色方塊、兩個終點：讓一個方塊擋住另一個。"},
      {Language::Schinese, 2, "两个金色方块、两个终点：让一个方块挡住另一个。"},
  };
  // The language is changed in the data alone, so the window must be shown again to fetch the text
  // anew.
  for (const Case& c : cases) {
    data->languageValue = c.language;
    data->currentLevel = c.level;
    menu->ShowLevelContent(true, false);
    EXPECT_EQ(menu->levelContents->text, c.text) << ToString(c.language);
  }
}

}  // namespace

// Opens an unplayed level and then a played one, because the notice and the record rows share the
// window: each must hide when the other appears, whatever the level before had shown.
TEST_F(LevelMapTest, AnUnplayedLevelSaysSoInsteadOfARecordOfNothing) {
  Unlock(2);
  data->levelRecords[0] = LevelRecord(1);
  data->levelRecords[0].starsGet = 1;
  data->levelRecords[0].timeUsed = 30.0f;
  data->levelRecords[0].stepUsed = 4;
  Click("startgameTMP");
  Click("level:2");
  EXPECT_TRUE(Active(menu->notPlayedText));
  EXPECT_EQ(menu->notPlayedText->text, "Not played yet");
  EXPECT_FALSE(Active(menu->levelRecordRows)) << "no best time of 0.00s";
  Click("cancelContentButton");
  Click("level:1");
  EXPECT_FALSE(Active(menu->notPlayedText));
  EXPECT_TRUE(Active(menu->levelRecordRows));
  EXPECT_EQ(menu->timeRecordText->text, "30.00s");
}

TEST_F(LevelMapTest, ALockedTileShowsItsNumberAndAPressShakesItAndSaysWhichLevelOpensIt) {
  Ship(30, 2);
  Click("startgameTMP");
  auto* locked = world.Find("level:4")->GetComponent<LockedStageDetector>();
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->number->text, "4") << "the number under the lock";
  EXPECT_FALSE(Active(menu->lockedLevelText));
  // A locked tile does take the click, but answers with a shake and the notice. The level that
  // opens it is the one before: 3 for tile 4.
  Click("level:4");
  EXPECT_TRUE(world.tweens.IsTweening(*locked->face)) << "the tile shakes";
  ASSERT_TRUE(Active(menu->lockedLevelText));
  EXPECT_EQ(menu->lockedLevelText->text, "Level 4 opens when you finish level 3.");
  EXPECT_EQ(data->currentLevel, 0) << "a locked level is not chosen";
  Wait(LockedStageDetector::kShakeSeconds + 0.1f);
  EXPECT_EQ(locked->face->localPosition().x, 0.0f) << "it comes to rest in its place";
  // The notice began with the press, so by now its full time and the shake's have both passed.
  Wait(MenuController::kLockedLevelSeconds);
  EXPECT_FALSE(Active(menu->lockedLevelText));
}

// The two wins are chosen so that the orders disagree: level 2 is faster with 10 s against 20 s,
// and level 1 needs fewer steps with 5 against 9. Equal orders would hide a button that did
// nothing.
TEST_F(LevelMapTest, TheProgressWindowsButtonsSortItsRowsByTimeOrBySteps) {
  Unlock(3);
  auto win = [&](int32_t level, float time, int32_t steps) {
    LevelRecord& record = data->levelRecords[level - 1];
    record.starsGet = 2;
    record.timeUsed = time;
    record.stepUsed = steps;
  };
  win(1, 20.0f, 5);
  win(2, 10.0f, 9);
  Click("startgameTMP");
  Click("level:1");
  Click("openLeaderboardButton");
  // Reads the row objects afresh on each call, in display order, so it also holds if sorting
  // replaces the rows. The level's label is in the row's steamID text.
  auto rows = [&] {
    std::vector<std::string> levels;
    for (engine::GameObject* row : menu->leaderboardContent->children())
      levels.push_back(row->GetComponent<LeaderboardRow>()->steamID->text);
    return levels;
  };
  EXPECT_EQ(rows(), (std::vector<std::string>{"Level 2", "Level 1"})) << "the fastest first; level 3 was never won";
  Click("stepLeaderboardButton");
  EXPECT_EQ(rows(), (std::vector<std::string>{"Level 1", "Level 2"})) << "the fewest steps first";
  const LeaderboardRow* first = menu->leaderboardContent->children().front()->GetComponent<LeaderboardRow>();
  // The steamName text carries the stars, two of three here, and the record text joins time and
  // steps.
  EXPECT_EQ(first->steamName->text, "★★☆");
  EXPECT_EQ(first->record->text, "20.00s · 5 steps");
  Click("timeLeaderboardButton");
  EXPECT_EQ(rows(), (std::vector<std::string>{"Level 2", "Level 1"}));
}
