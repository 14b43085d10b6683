/*
 * Builds and runs the level map: its pages and tiles, the slide between pages, the description of
 * a chosen level, and the board that ranks the player's own records. Entering the map rebuilds
 * pages, dots and tiles from DataManager, so freshly opened levels show without further
 * bookkeeping. Page changes share currentLevelPage, changeDest and isChangePage: one method sets
 * the goal, another moves towards it. The description reads DataManager's currentLevel, which has
 * to be set before it is opened. Missing widgets are mostly skipped, so a partly wired scene still
 * runs.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "data/LevelRecords.h"
#include "platform/Localization.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "ui/LeaderboardRow.h"
#include "ui/LockedStageDetector.h"
#include "ui/MenuController.h"
#include "ui/Page.h"
#include "ui/ScenesManager.h"
#include "ui/StageMouseDetector.h"
#include "ui/UiHelpers.h"

namespace {

// Level numbers start at 1, so the page with index 1 holds levels 25 to 48.
constexpr int32_t kLevelsPerPage = 24;
// Page i stands at x = 1920 * i inside pagesContent, and the content moves to -1920 * i to bring
// it into view. Both sides must use the same stride.
constexpr float kPageStride = 1920.0f;
constexpr float kSnapDistance = 2.5f;
constexpr size_t kLeaderboardRows = 8;  // as many as the progress window holds

// Earned stars filled, the others hollow: "★★☆".
std::string StarsText(int32_t stars) {
  std::string text;
  for (int32_t i = 0; i < 3; ++i) text += i < stars ? "★" : "☆";
  return text;
}

void SetImageColour(engine::GameObject& object, engine::Colour colour) {
  if (auto* image = object.GetComponent<engine::Image>()) image->colour = colour;
}

void SetRollDown(const engine::Handle<engine::Animator>& animator, bool down) {
  if (animator) animator->SetBool("isRollDown", down);
}

// The first line of a level's description record that is neither empty nor a command.
std::optional<std::string> DescriptionLine(int32_t level) {
  // Two kinds of nothing come back: nullopt when there is no record at all, and an empty string
  // when the record holds only blank or command lines. ShowLevelContent treats them differently.
  const std::optional<std::string> record = DataManager::instance ? DataManager::instance->DescriptionOf(level) : std::nullopt;
  if (!record) return std::nullopt;
  const std::string& contents = *record;
  size_t at = 0;
  // The last line needs no newline: a failed find is cut to the size, and at = size + 1 then ends
  // the loop. For "$a\nHi" the first pass reads "$a" and skips it, and the second starts at 3 and
  // returns "Hi".
  while (at <= contents.size()) {
    const size_t end = std::min(contents.find('\n', at), contents.size());
    std::string line = contents.substr(at, end - at);
    // Trimming comes before the command test, so an indented ':' or '$' line still counts as a
    // command, and a carriage return at the line's end is dropped.
    const size_t first = line.find_first_not_of(" \t\r");
    const size_t last = line.find_last_not_of(" \t\r");
    line = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    if (!line.empty() && line.front() != ':' && line.front() != '$') return line;
    at = end + 1;
  }
  return std::string();
}

}  // namespace

void MenuController::ToLevelmapPanel() {
  MoveVolumes(0.0f);
  StartPanelFade();
  LoadLevelmapUI();
  ui::PlaySound("mouseClick");
  ShowOnlyGroups({levelmapSceneGroup.get(), levelmapSceneGroup_NoBloom.get()});
}

void MenuController::LoadLevelmapUI() {
  DataManager* data = DataManager::instance.get();
  if (!data || !pagesContent || !pagesDotContent) return;
  // Comes before LevelPages and ownLevels are read, so the layout follows the refreshed list.
  data->RefreshOwnLevels();
  engine::World& w = world();
  for (engine::GameObject* dot : pagesDotContent->children()) w.DestroyAtEndOfFrame(dot);
  // Old pages must be gone at once, because the children are read again below and their index
  // decides which levels they get. A leftover page would shift every new one.
  for (engine::GameObject* page : pagesContent->children()) w.Destroy(page);
  for (int32_t i = 0; i < data->LevelPages; ++i) {
    if (engine::GameObject* dot = w.Instantiate(pageDotTemplate, pagesDotContent.get())) {
      dot->SetLocalPosition({0.0f, 0.0f, 0.0f});
      // Only the current page's dot is coloured here; the others keep the template's look until
      // MarkLevelMapPage sets them all.
      if (i == currentLevelPage) SetImageColour(*dot, engine::Colour(1.0f));
    }
    if (engine::GameObject* page = w.Instantiate(pageLevelTemplate, pagesContent.get()))
      page->SetLocalPosition({kPageStride * static_cast<float>(i), 0.0f, 0.0f});
  }
  const std::vector<engine::GameObject*> pages = pagesContent->children();
  for (size_t p = 0; p < pages.size(); ++p) {
    const Page* page = pages[p]->GetComponent<Page>();
    engine::GameObject* content = page ? page->ChildContent.get() : nullptr;
    if (!content) continue;
    // The shipped levels fill their pages; the player's own levels, always open, the pages after.
    std::vector<int32_t> levels;
    const int32_t shippedPages = data->ShippedPages();
    if (static_cast<int32_t>(p) < shippedPages) {
      const int32_t first = 1 + kLevelsPerPage * static_cast<int32_t>(p);
      for (int32_t n = first; n < first + kLevelsPerPage && n <= data->MAX_STAGE_NUM; ++n) levels.push_back(n);
    } else {
      // Own levels count from the first page after the shipped ones: with 2 shipped pages, page
      // index 2 starts at own entry 0 and index 3 at entry 24. Their level numbers lie above
      // MAX_STAGE_NUM, so they cannot collide with shipped ones.
      const size_t first = static_cast<size_t>(kLevelsPerPage) * (p - static_cast<size_t>(shippedPages));
      for (size_t i = first; i < first + kLevelsPerPage && i < data->ownLevels.size(); ++i)
        levels.push_back(data->MAX_STAGE_NUM + data->ownLevels[i]);
    }
    for (int32_t n : levels) {
      const bool own = data->IsOwnLevel(n);
      // Level n is open once currentUnlockLevelNum reaches n: at 3, levels 1 to 3 are open and 4
      // is locked.
      const bool unlocked = own || n - 1 < data->currentUnlockLevelNum;
      engine::GameObject* tile = w.Instantiate(unlocked ? unlockLevelTemplate : lockLevelTemplate, content);
      if (!tile) continue;
      tile->name = own ? "mylevel:" + std::to_string(data->OwnNumber(n)) : "level:" + std::to_string(n);
      tile->SetLocalPosition({0.0f, 0.0f, 0.0f});
      // The tile may come from either template, so whichever detector it carries receives the
      // number.
      if (auto* detector = tile->GetComponent<StageMouseDetector>()) detector->SetStageNumber(n);
      if (auto* detector = tile->GetComponent<LockedStageDetector>()) detector->SetStageNumber(n);
    }
  }
}

// Moves nothing itself: it sets the goal and raises isChangePage, and ChangePageAnimation does the
// sliding. Pages do not wrap round, and without a DataManager the page count is 0, so every change
// is refused.
void MenuController::ChangeLevelMapPage(bool isNext) {
  const int32_t pages = DataManager::instance ? DataManager::instance->LevelPages : 0;
  const int32_t target = currentLevelPage + (isNext ? 1 : -1);
  if (target < 0 || target >= pages) return;
  currentLevelPage = target;
  changeDest = -kPageStride * static_cast<float>(target);
  MarkLevelMapPage(target);
  isChangePage = true;
}

void MenuController::ShowLevelMapPage(int32_t page) {
  const int32_t pages = DataManager::instance ? DataManager::instance->LevelPages : 0;
  if (page < 0 || page >= pages) return;
  currentLevelPage = page;
  changeDest = -kPageStride * static_cast<float>(page);
  if (pagesContent) pagesContent->SetLocalPosition({changeDest, 0.0f, 0.0f});
  MarkLevelMapPage(page);
  // Drops a slide still under way, since the content already stands at its goal.
  isChangePage = false;
}

void MenuController::MarkLevelMapPage(int32_t page) {
  if (!pagesDotContent) return;
  const std::vector<engine::GameObject*> dots = pagesDotContent->children();
  for (size_t i = 0; i < dots.size(); ++i)
    SetImageColour(*dots[i], engine::Colour(1.0f, 1.0f, 1.0f, static_cast<int32_t>(i) == page ? 1.0f : 0.2f));
}

void MenuController::ChangePageAnimation(float dest) {
  if (!pagesContent) {
    isChangePage = false;
    return;
  }
  // Each call covers a share of the remaining distance: at 0.02 s and a smoothLerp of 2.5 the
  // share is 0.05, or 96 of 1920 units on the first step. The clamp keeps a long frame from
  // overshooting the page.
  const float k = std::clamp(world().time.deltaTime * smoothLerp, 0.0f, 1.0f);
  const engine::Vec3 from = pagesContent->localPosition();
  const engine::Vec3 to{dest, 0.0f, 0.0f};
  pagesContent->SetLocalPosition(from + (to - from) * k);
  // Steps that cover only a share get ever smaller without arriving, so the last stretch is jumped
  // and the flag cleared.
  if (std::abs(pagesContent->localPosition().x - dest) <= kSnapDistance) {
    pagesContent->SetLocalPosition(to);
    isChangePage = false;
  }
}

void MenuController::ShowLevelContent(bool isShow, bool needSound) {
  if (needSound) ui::PlaySound("mouseClick");
  if (!isShow) {
    ui::SetActive(levelContentWindow, false);
    ui::SetActive(levelContentWindow_Bloom, false);
    ui::SetActive(levelMap, true);
    SetBackgroundImage(menuBackground);
    SetRollDown(rollDown, false);
    SetRollDown(rollDownTitle, false);
    // Puts both rolls back at height 1000, so the next opening does not start from where this one
    // left them.
    for (const auto& roll : {rollDown, rollDownTitle})
      if (roll)
        if (auto* rect = roll->gameObject().GetComponent<engine::RectTransform>()) rect->anchoredPosition = {0, 1000};
    return;
  }
  ui::SetActive(levelContentWindow, true);
  ui::SetActive(levelContentWindow_Bloom, true);
  ui::SetActive(levelMap, false);
  SetRollDown(rollDown, true);
  SetRollDown(rollDownTitle, true);
  const DataManager* data = DataManager::instance.get();
  // Without a DataManager the level falls back to 0 with a blank record, and the window still
  // opens.
  const int32_t n = data ? data->currentLevel : 0;
  ShowLevelBackground(n);
  if (levelText)
    levelText->text = data && data->IsOwnLevel(n)
                          ? engine::Localization::Format("levelmap.ownLevel", {std::to_string(data->OwnNumber(n))})
                          : engine::Localization::Format("levelmap.level", {std::to_string(n)});
  if (levelContents) {
    std::optional<std::string> line = DescriptionLine(n);
    if (!line)
      levelContents->text.clear();
    else if (!line->empty())
      levelContents->text = *line;
  }
  const LevelRecord record = data ? data->RecordOf(n) : LevelRecord(n);
  if (timeRecordText) timeRecordText->text = ui::Seconds(record.timeUsed);
  if (stepRecordText) stepRecordText->text = std::to_string(record.stepUsed);
  // A best of 0.00 s and 0 steps is no record: the level was never won.
  const bool played = record.starsGet > 0;
  ui::SetActive(levelRecordRows, played);
  ui::SetShown(notPlayedText, !played);
  // Depends on the stored run and not on the stars, so a won level without one offers nothing to
  // watch.
  ui::SetShown(levelWatchButton, !record.bestRun.empty());
}

void MenuController::ShowLockedLevel(int32_t level) {
  if (!lockedLevelText) return;
  // A level is opened by the one before it: for level 7 the text is given 6 and 7.
  lockedLevelText->text =
      engine::Localization::Format("levelmap.locked", {std::to_string(level - 1), std::to_string(level)});
  lockedLevelText->gameObject().SetActive(true);
  // A new press restarts the wait. With presses at 0 s and 2 s the text goes at 5 s; the first
  // routine, left running, would hide it at 3 s.
  StopRoutine("HideLockedLevelText");
  StartRoutine(HideLockedLevelText(), "HideLockedLevelText");
}

engine::Routine MenuController::HideLockedLevelText() {
  co_await engine::Seconds(kLockedLevelSeconds);
  ui::SetShown(lockedLevelText, false);
}

void MenuController::ReturnToLevelmapPanel() {
  // A level under test goes back to the editor instead, and then neither the play clean-up here
  // nor the map may run.
  if (LeaveTestToEditor()) return;
  LeavePlay();
  ToLevelmapPanel();
}

void MenuController::ShowLeaderboardWindow() {
  ui::SetActive(levelContentPopup, false);
  ui::SetActive(levelLeaderboardWindow, true);
  for (const auto& button : {timeLeaderboardButton, stepLeaderboardButton})
    if (button) SetImageColour(button->gameObject(), engine::Colour(1.0f));
  // The window opens in time order, whichever order was shown last.
  ShowTimeLeaderboard();
}

void MenuController::ShowTimeLeaderboard() { ShowLeaderboard(RecordOrder::Time); }

void MenuController::ShowStepLeaderboard() { ShowLeaderboard(RecordOrder::Steps); }

void MenuController::ShowLeaderboard(RecordOrder order) {
  const DataManager* data = DataManager::instance.get();
  int32_t level = 0;
  int32_t stars = 0;
  float time = 0.0f;
  if (data)
    for (const LevelRecord& record : data->levelRecords) {
      // The summary takes the highest level number among the records and adds up stars and times:
      // level 1 with 3 stars in 10 s and level 4 with 2 stars in 20.5 s give 4, 5 and 30.5 s.
      level = std::max(level, record.levelNum);
      stars += record.starsGet;
      time += record.timeUsed;
    }
  if (currentUserLevelRecord)
    currentUserLevelRecord->text = engine::Localization::Format(
        "leaderboard.summary", {std::to_string(level), std::to_string(stars), ui::Seconds(time)});
  // The chosen order's button stands out; the other one sits back.
  for (const auto& [button, shown] : {std::pair{timeLeaderboardButton, RecordOrder::Time},
                                      std::pair{stepLeaderboardButton, RecordOrder::Steps}})
    if (button) SetImageColour(button->gameObject(), engine::Colour(1.0f, 1.0f, 1.0f, shown == order ? 1.0f : 0.5f));
  if (!leaderboardContent) return;
  engine::World& w = world();
  // Switching the order comes through here too, so the old rows must go first or the two lists
  // would pile up.
  for (engine::GameObject* row : leaderboardContent->children()) w.Destroy(row);
  const std::vector<LevelRecord> ranked = data ? RankedRecords(data->levelRecords, order) : std::vector<LevelRecord>{};
  // The cut comes after the ranking, so the rows kept are the first eight in the chosen order.
  for (size_t i = 0; i < ranked.size() && i < kLeaderboardRows; ++i) {
    engine::GameObject* row = w.Instantiate(leaderboardRowTemplate, leaderboardContent.get());
    auto* fields = row ? row->GetComponent<LeaderboardRow>() : nullptr;
    if (!fields) continue;
    const LevelRecord& record = ranked[i];
    fields->SetData(engine::Localization::Format("levelmap.level", {std::to_string(record.levelNum)}),
                    StarsText(record.starsGet),
                    engine::Localization::Format("leaderboard.row", {ui::Seconds(record.timeUsed), std::to_string(record.stepUsed)}));
  }
}

void MenuController::HideLeaderboardWindow() {
  ui::PlaySound("mouseClick");
  ui::SetActive(levelContentPopup, true);
  ui::SetActive(levelLeaderboardWindow, false);
}

void MenuController::ShowLevelPWContent(bool isShow) { ui::SetActive(pwContentPopup, isShow); }
