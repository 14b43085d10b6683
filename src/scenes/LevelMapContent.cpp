/*
 * Lays out the level map's widgets and hands them to the menu: each step creates objects under the
 * scene groups that MenuController already holds and stores pointers to them in its fields.
 * Templates come first, as builder functions kept for objects made later; then come the map with
 * its pages and arrows, the level's description window with the leaderboard inside it, and the
 * password window. No button gets a click listener here, and texts built with an empty key are
 * left for other code to fill.
 */
#include "platform/Animator.h"
#include "platform/UiLayout.h"
#include "platform/Widgets.h"
#include "scenes/MenuContent.h"
#include "scenes/UiBuilder.h"
#include "ui/LeaderboardRow.h"
#include "ui/LockedStageDetector.h"
#include "ui/MenuController.h"
#include "ui/Page.h"
#include "ui/RollDownMotion.h"
#include "ui/StageMouseDetector.h"

using engine::GameObject;

namespace {

// White at a fifth of full opacity, the colour a page dot is built with.
constexpr engine::Colour kDotOtherPage{1.0f, 1.0f, 1.0f, 0.2f};

// The name fills both leading fields of the template, so it is copied twice, while the builder is
// moved in.
engine::Template MakeTemplate(std::string name, engine::TemplateBuilder build) {
  return engine::Template{name, name, std::move(build)};
}

// The builders capture nothing, so they can outlive this call. Each takes its world from the
// object it is given, not from the UiBuilder that lays out the map.
void BuildTemplates(MenuController& menu) {
  menu.pageLevelTemplate = MakeTemplate("Page", [](GameObject& page) {
    UiBuilder ui(page.world());
    GameObject& content = ui.Placed("ChildContent", page, {0, 0}, {1240, 720});
    auto* grid = content.AddComponent<engine::GridLayout>();
    // Six columns take 6 * 170 + 5 * 40 = 1220 of the 1240 width, and four rows take 4 * 150 + 3 *
    // 30 = 690 of the 720 height, so 24 tiles fill a page; a fifth row would run out of it.
    grid->columns = 6;
    grid->cellSize = {170, 150};
    grid->spacing = {40, 30};
    page.AddComponent<Page>()->ChildContent = &content;
  });
  menu.pageDotTemplate = MakeTemplate("PageDot", [](GameObject& dot) {
    auto* image = dot.AddComponent<engine::Image>();
    image->sprite = "Sprites/UI/DotOn";
    image->colour = kDotOtherPage;
  });
  menu.unlockLevelTemplate = MakeTemplate("LevelTile", [](GameObject& tile) {
    UiBuilder ui(tile.world());
    auto* back = tile.AddComponent<engine::Image>();
    back->sprite = "Sprites/UI/LevelTile";
    back->raycastTarget = true;
    auto* detector = tile.AddComponent<StageMouseDetector>();
    ui.Label("Number", tile, "", {0, 16}, {150, 80}, 48);
    for (int i = 0; i < 3; ++i) {
      // The stars stand at x -44, 0 and 44, 40 wide with 4 between them. They go into the detector
      // from left to right and start in the unearned colour.
      engine::Image* star = ui.Picture("Star" + std::to_string(i + 1), tile, "Sprites/UI/StarOn", {-44 + 44 * i, -48}, {40, 40});
      star->colour = MenuController::kStarUnearned;
      detector->images[i] = star;
    }
  });
  menu.lockLevelTemplate = MakeTemplate("LockedTile", [](GameObject& tile) {
    UiBuilder ui(tile.world());
    auto* detector = tile.AddComponent<LockedStageDetector>();
    // The face, not the tile, shakes: the page's grid holds the tile in its place.
    GameObject& face = ui.Container("Face", tile);
    face.AddComponent<engine::Image>()->sprite = "Sprites/UI/LevelTileLocked";
    ui.Picture("Lock", face, "Sprites/UI/Lock", {0, 16}, {64, 64});
    // The number, like the lock, is a child of the face, so it moves with the face when that
    // shakes.
    detector->number = ui.Ink(ui.Label("Number", face, "", {0, -42}, {150, 44}, 30));
    detector->face = &face;
  });
  menu.leaderboardRowTemplate = MakeTemplate("LeaderboardRow", [](GameObject& row) {
    UiBuilder ui(row.world());
    auto* fields = row.AddComponent<LeaderboardRow>();
    // A level, its stars and its best: the players' pictures of an online board have no place here.
    fields->rawImage = ui.Picture("rawImage", row, "", {-290, 0}, {40, 40});
    // The picture is still made, so that the row's field points at a widget, but it stays off. It
    // spans x -310 to -270, over the steamID text, whose box starts at -300.
    fields->rawImage->gameObject().SetActive(false);
    fields->steamID = ui.Ink(ui.Label("steamID", row, "", {-200, 0}, {200, 46}, 28));
    fields->steamName = ui.Ink(ui.Label("steamName", row, "", {-40, 0}, {130, 46}, 28));
    fields->record = ui.Ink(ui.Label("record", row, "", {165, 0}, {290, 46}, 28));
  });
}

// Needs menu.levelmapSceneGroup to be set, as the map is built under it.
void BuildMap(UiBuilder& ui, MenuController& menu) {
  GameObject& map = ui.Container("levelMap", menu.levelmapSceneGroup->gameObject());
  menu.levelMap = &map;
  ui.Label("LevelMapTitle", map, "levelmap.title", {0, 460}, {1000, 100}, 64);
  menu.pagesContent = &ui.Container("pagesContent", map);
  GameObject& dots = ui.Placed("pagesDotContent", map, {0, -450}, {600, 40});
  auto* grid = dots.AddComponent<engine::GridLayout>();
  // Each dot takes a step of 40, its own 24 and the gap of 16; the twenty-first would start a
  // second row.
  grid->columns = 20;
  grid->cellSize = {24, 24};
  grid->spacing = {16, 0};
  menu.pagesDotContent = &dots;
  menu.lastPageButton = ui.Button("lastPageButton", map, "", {-830, 0}, {120, 120});
  menu.nextPageButton = ui.Button("nextPageButton", map, "", {830, 0}, {120, 120});
  // Both arrows have no caption and share one sprite, so the mirrored scale below is all that
  // tells back from next.
  for (const auto& arrow : {menu.lastPageButton, menu.nextPageButton})
    arrow->gameObject().GetComponent<engine::Image>()->sprite = "Sprites/UI/Arrow";
  menu.lastPageButton->gameObject().SetLocalScale({-1.0f, 1.0f, 1.0f});  // the arrow points back
  menu.levelBackButton = ui.Button("levelBackButton", map, "levelmap.back", {-740, 460}, {300, 90});
  // On a plate of its own, over the sky and the grass alike.
  engine::Image* plate = ui.Picture("lockedLevelText", map, "Sprites/UI/Button", {0, -385}, {1000, 80});
  // The text is added to the plate's own object, so the text's game object is the plate: switching
  // it on or off shows or hides the two together.
  auto* note = UiBuilder::Ink(plate->gameObject().AddComponent<engine::Text>());
  note->fontSize = 32;
  menu.lockedLevelText = note;
  plate->gameObject().SetActive(false);
}

// The board is a child of the description window and a sibling of its popup, so either can be
// shown without the other.
void BuildLeaderboard(UiBuilder& ui, MenuController& menu, GameObject& window) {
  GameObject& board = ui.Container("levelLeaderboardWindow", window, false);
  menu.levelLeaderboardWindow = &board;
  ui.Label("LeaderboardTitle", board, "leaderboard.title", {0, 312}, {800, 80}, 48);
  menu.timeLeaderboardButton = ui.Button("timeLeaderboardButton", board, "leaderboard.time", {-160, 225}, {260, 70});
  menu.stepLeaderboardButton = ui.Button("stepLeaderboardButton", board, "leaderboard.steps", {160, 225}, {260, 70});
  // The sums on the left, the won levels in the order chosen on the right.
  menu.currentUserLevelRecord = ui.Ink(ui.Label("currentUserLevelRecord", board, "", {-330, -20}, {300, 240}, 34));
  GameObject& rows = ui.Placed("leaderboardContent", board, {160, -25}, {640, 380});
  auto* list = rows.AddComponent<engine::GridLayout>();
  // Eight rows fill the list exactly: 8 * 44 + 7 * 4 = 380, its height. The list's left edge is at
  // 160 - 320 = -160, which leaves 20 between it and the sums, whose box ends at -180.
  list->columns = 1;
  list->cellSize = {640, 44};
  list->spacing = {0, 4};
  menu.leaderboardContent = &rows;
  menu.closeLeaderboardButton = ui.Button("closeLeaderboardButton", board, "leaderboard.close", {0, -290}, {300, 80});
}

void BuildDescription(UiBuilder& ui, MenuController& menu) {
  // The panel belongs to the levelmapSceneGroup and the window to the NoBloom group, so neither
  // follows the other's active state and both have to be switched. The panel is 40 larger each
  // way, which leaves a rim of 20 around the window.
  menu.levelContentWindow_Bloom =
      &ui.Picture("levelContentWindow_Bloom", menu.levelmapSceneGroup->gameObject(), "Sprites/UI/Panel", {0, 0},
                  {1080, 760})->gameObject();
  menu.levelContentWindow_Bloom->SetActive(false);
  GameObject& window =
      ui.Window("levelContentWindow", menu.levelmapSceneGroup_NoBloom->gameObject(), {0, 0}, {1040, 720}, false);
  menu.levelContentWindow = &window;
  GameObject& popup = ui.Container("levelContentPopup", window);
  menu.levelContentPopup = &popup;
  // The title and the scroll below each cover the whole window, so offsets inside them read the
  // same as offsets in the popup, while each has an Animator of its own to move it.
  GameObject& title = ui.Placed("rollDownTitle", popup, {0, 0}, {1040, 720});
  menu.rollDownTitle = title.AddComponent<engine::Animator>();
  title.AddComponent<RollDownMotion>();
  menu.levelText = ui.Label("levelText", title, "", {0, 312}, {800, 90}, 56);
  GameObject& scroll = ui.Placed("rollDown", popup, {0, 0}, {1040, 720});
  menu.rollDown = scroll.AddComponent<engine::Animator>();
  scroll.AddComponent<RollDownMotion>();
  menu.levelContents = ui.Ink(ui.Label("levelContents", scroll, "", {0, 150}, {900, 160}, 34));
  // The record lines share one parent so that they can be hidden in one go. They sit at y 10 and
  // -60, and notPlayedText at -25, midway between them: the two take the same place, so only one
  // should show at a time.
  GameObject& records = ui.Container("levelRecordRows", popup);
  menu.levelRecordRows = &records;
  ui.Ink(ui.Label("BestTimeLabel", records, "levelmap.bestTime", {-200, 10}, {320, 60}, 32));
  menu.timeRecordText = ui.Ink(ui.Label("timeRecordText", records, "", {200, 10}, {320, 60}, 32));
  ui.Ink(ui.Label("BestStepsLabel", records, "levelmap.bestSteps", {-200, -60}, {320, 60}, 32));
  menu.stepRecordText = ui.Ink(ui.Label("stepRecordText", records, "", {200, -60}, {320, 60}, 32));
  menu.notPlayedText = ui.Ink(ui.Label("notPlayedText", popup, "levelmap.notPlayed", {0, -25}, {700, 60}, 34));
  menu.cancelContentButton = ui.Button("cancelContentButton", popup, "levelmap.cancel", {-330, -260}, {280, 90});
  menu.openLeaderboardButton = ui.Button("openLeaderboardButton", popup, "levelmap.progress", {0, -260}, {280, 90});
  menu.levelConfirmButton = ui.Button("levelConfirmButton", popup, "levelmap.play", {330, -260}, {280, 90});
  // Comes last because the board needs the finished window as its parent.
  BuildLeaderboard(ui, menu, window);
}

void BuildPassword(UiBuilder& ui, MenuController& menu) {
  GameObject& popup =
      ui.Window("pwContentPopup", menu.levelmapSceneGroup_NoBloom->gameObject(), {0, 0}, {800, 420}, false);
  menu.pwContentPopup = &popup;
  ui.Label("PasswordTitle", popup, "password.title", {0, 163}, {700, 80}, 40);
  // A plain text and not an input field: it shows whatever the menu's code writes into it.
  menu.inputPW = ui.Ink(ui.Label("inputPW", popup, "", {0, 20}, {500, 70}, 36));
  menu.cancelPWButton = ui.Button("cancelPWButton", popup, "password.cancel", {-170, -120}, {280, 80});
  menu.PWButton = ui.Button("PWButton", popup, "password.confirm", {170, -120}, {280, 80});
}

}  // namespace

// Both levelmapSceneGroup and levelmapSceneGroup_NoBloom must be set before this call, since the
// steps dereference them unchecked.
void BuildLevelMap(UiBuilder& ui, MenuController& menu) {
  BuildTemplates(menu);
  BuildMap(ui, menu);
  BuildDescription(ui, menu);
  BuildPassword(ui, menu);
}
