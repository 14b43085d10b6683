/*
 * Edits a LevelDraft through short text commands such as "place" or "cursor:1:0:2", and draws the
 * layer the cursor is on. Keys, controller buttons and clicks on cells become such commands:
 * Command passes them to Run, logs a refusal and redraws from the draft. Pointing at a cell and
 * typing in the text fields skip the commands and redraw by themselves. A solvability check runs
 * in the background on a snapshot of the draft; Update polls it, and FinishCheck turns a found win
 * into star targets if the draft still matches the snapshot.
 */
#include "ui/LevelEditor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include "data/DataManager.h"
#include "data/LevelReader.h"
#include "data/LevelWriter.h"
#include "data/OwnLevels.h"
#include "mechanics/BoardRules.h"
#include "platform/Files.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "presentation/CameraPosition.h"
#include "ui/MenuController.h"

engine::Handle<LevelEditor> LevelEditor::instance;

namespace {

// Cycling through the kinds wraps at this count, which relies on the enum's values running from 0
// without gaps.
constexpr int32_t kKinds = static_cast<int32_t>(EnumNames<CubeType>::names.size());
// In seconds. It bounds only the "nextcountdown" cycle; the "countdown" command does not look at
// it.
constexpr int32_t kLongestCycledCountdown = 300;
// The layer is drawn as a viewer on this side of the stage sees it from above: x to the right, the
// far rows on top. So the keys step the cursor as they step play's seen from there.
constexpr CameraPosition::Dir kViewSide = CameraPosition::Dir::down;
// Each language by its own name, as language choosers show them.
constexpr std::array<std::string_view, 3> kLanguageNames{"English", "繁體中文", "简体中文"};

// Cuts at each colon and keeps empty parts, so "batch:2:" gives "batch", "2" and "". Even an empty
// text gives one part, which is why Run may read the first without asking. The parts are views and
// must not outlive the text they were cut from.
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  while (true) {
    const size_t end = text.find(':', at);
    parts.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return parts;
    at = end + 1;
  }
}

// The whole text has to be a number that fits: "", "12a" and an overflowing value give none. A
// leading minus is read but a leading plus is not, so callers that accept "+1" must strip the sign
// first.
std::optional<int32_t> Int(std::string_view text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Follows the same rule as Int: characters left over after the number make the whole text
// unreadable.
std::optional<float> Float(std::string_view text) {
  float value = 0.0f;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Tokens cannot hold spaces: "_" stands for one.
std::string Spaced(std::string_view text) {
  std::string s(text);
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

// Steps of one cell along one axis, where y is the layer. An unknown name gives none, which the
// "move" command reports as a fault.
std::optional<glm::ivec3> Step(std::string_view name) {
  static constexpr std::pair<std::string_view, glm::ivec3> kSteps[] = {
      {"+x", {1, 0, 0}}, {"-x", {-1, 0, 0}}, {"+y", {0, 1, 0}}, {"-y", {0, -1, 0}}, {"+z", {0, 0, 1}}, {"-z", {0, 0, -1}}};
  for (const auto& [n, step] : kSteps)
    if (n == name) return step;
  return std::nullopt;
}

std::string KindName(CubeType kind) { return engine::Localization::Get("cube." + std::string(ToString(kind))); }

// What the cube under the cursor carries, then what the level asks, on two lines.
std::string Properties(const LevelDraft& draft, glm::ivec3 cursor) {
  using engine::Localization;
  // Limit and pair are added only for the kinds that use them, while the group is listed for any
  // cube found.
  std::vector<std::string> here;
  if (const LevelDraft::Cube* cube = draft.TopCubeAt(cursor)) {
    here.push_back(KindName(cube->kind));
    // Portals are numbered from 0 and paired in order, so 0 and 1 show as pair 1, and 4 and 5 as
    // pair 3.
    if (cube->kind == CubeType::Portal) here.push_back(Localization::Format("editor.pair", {std::to_string(cube->portalIndex / 2 + 1)}));
    if (cube->kind == CubeType::LimitGoldM) here.push_back(Localization::Format("editor.moves", {std::to_string(cube->limit)}));
    here.push_back(Localization::Format("editor.group", {cube->group}));
  } else {
    here.push_back(Localization::Get("editor.emptyCell"));
  }
  // Batches are stored from 0 but shown from 1, the way the "batch" command counts them: two
  // batches read like "1. A, B → 2. C".
  std::vector<std::string> batches;
  for (size_t b = 0; b < draft.batches().size(); ++b)
    batches.push_back(fmt::format("{}. {}", b + 1, fmt::join(draft.batches()[b].groups, ", ")));
  std::vector<std::string> level{Localization::Format(
      "editor.batches", {batches.empty() ? Localization::Get("editor.none") : fmt::format("{}", fmt::join(batches, " → "))})};
  if (draft.countdown() > 0) level.push_back(Localization::Format("editor.countdown", {std::to_string(draft.countdown())}));
  if (const LevelDraft::RandomCubes& random = draft.randomCubes(); random.everyMoves > 0) {
    std::vector<std::string> kinds;
    // The position in this list is the RandomCubeType value itself; the "random" command fills it
    // by the same rule.
    for (size_t k = 0; k < random.kinds.size(); ++k)
      if (random.kinds[k]) kinds.push_back(Localization::Get("cube." + std::string(ToString(static_cast<RandomCubeType>(k)))));
    level.push_back(Localization::Format("editor.random", {std::to_string(random.everyMoves), fmt::format("{}", fmt::join(kinds, ", "))}));
  }
  return fmt::format("{}\n{}", fmt::join(here, " · "), fmt::join(level, " · "));
}

// Seconds the winning script takes to play: its waits, and a frame for every other token.
double PlayingSeconds(const std::vector<std::string>& tokens, float dt) {
  // With dt = 0.02, the tokens "wait:0.5", X and Y make 0.5 + 0.02 + 0.02 = 0.54 seconds. A wait
  // whose number cannot be read counts as one frame.
  double seconds = 0.0;
  for (const std::string& token : tokens)
    if (std::optional<float> wait = token.starts_with("wait:") ? Float(std::string_view(token).substr(5)) : std::nullopt)
      seconds += *wait;
    else
      seconds += dt;
  return seconds;
}

// The targets a found win sets: its steps for the third star, and for the second the time a player
// who sees the way still needs to think and turn the camera, three times the script's own plus ten
// seconds, rounded up to five.
StarTargets TargetsFrom(const SolverResult& found, float dt) {
  // A script of 12 seconds gives 12 * 3 + 10 = 46, rounded up to 50. The result must hold tokens,
  // since they are dereferenced here untested; FinishCheck rules out the empty case first.
  const double seconds = PlayingSeconds(*found.tokens, dt) * 3.0 + 10.0;
  return {static_cast<float>(std::ceil(seconds / 5.0) * 5.0), static_cast<float>(found.steps)};
}

}  // namespace

std::string KindPicture(CubeType kind) { return "Sprites/Cubes/" + std::string(ToString(kind)); }

void LevelEditor::Awake() { instance = this; }

// Replaces the draft and drops what belonged to the one before: its running check, the cursor's
// place and the number it was saved under. The chosen kind and the described language stay as they
// were.
void LevelEditor::Open(LevelDraft draft) {
  // The window starts hidden, so the component may not have woken yet.
  instance = this;
  check_.reset();
  draft_ = std::move(draft);
  cursor_ = glm::ivec3(0);
  // Without this, the next save would pass on the number of the draft that was open before.
  savedAs_.reset();
  if (window) window->SetActive(true);
  if (menuTitle) menuTitle->SetActive(false);
  Show(std::nullopt, engine::Localization::Get("editor.keys"));
}

// Nothing is replaced until the text has been read as a level, so a failed opening leaves the
// current draft, cursor and check as they are. Because Open forgets the saved number, an own level
// opened here is not tied to the number it came from.
std::optional<std::string> LevelEditor::OpenCopy(std::optional<std::string> text, const std::string& name,
                                                 const std::array<std::string, 3>& descriptions) {
  if (!text) return fmt::format("{} cannot be read", name);
  const LevelReadResult read = ReadLevelFile(*text);
  if (!read.file) return fmt::format("{} is not a level: {}", name, read.error);
  Open(LevelDraft::FromLevel(*read.file, descriptions));
  return std::nullopt;
}

// Shows the window with the draft, cursor and saved number it had, unlike Open, which starts them
// afresh.
void LevelEditor::Reopen() {
  instance = this;
  if (window) window->SetActive(true);
  if (menuTitle) menuTitle->SetActive(false);
  Redraw();
}

// Gives up a running check but keeps the draft, so that Reopen can bring it back.
void LevelEditor::Close() {
  check_.reset();
  if (window) window->SetActive(false);
  if (menuTitle) menuTitle->SetActive(true);
}

// Looks at the whole hierarchy, so a window that is active itself but lies under a hidden parent
// counts as closed.
bool LevelEditor::IsOpen() const { return window && window->activeInHierarchy(); }

// The editor's own keys: the direction keys bound for play step the cursor as play's cursor steps
// seen from the near side (the layer is drawn so), up and down included; P places, Delete or
// Backspace removes, Tab (with Shift back) cycles the kind, R turns, + and - change a limited cube's
// moves, Z and Y undo and redo. The arrows are the menus' focus's, over the cells and the buttons.
void LevelEditor::Update() {
  if (!IsOpen()) return;
  // Polled before the test for typing below, so that a result arrives even while a text field has
  // the keys. FinishCheck clears check_, which is why progress is shown only in the other branch.
  if (check_) {
    if (check_->Done()) FinishCheck();
    else ShowCheckProgress();
  }
  // Otherwise a P typed into a level's title would also place a cube.
  if (engine::TextField::TakesKeys(world())) return;
  const engine::Input& input = world().input;
  // A controller presses the same keys with its d-pad and shoulders: it moves the focus over the
  // cells instead, and its shoulders change the layer.
  if (const DataManager* data = DataManager::instance.get(); data && input.lastDevice() != engine::InputDevice::Pad)
    for (const auto& [bound, letter] :
         {std::pair{data->upKey, engine::KeyCode::W}, std::pair{data->downKey, engine::KeyCode::S},
          std::pair{data->leftKey, engine::KeyCode::A}, std::pair{data->rightKey, engine::KeyCode::D},
          std::pair{data->backKey, engine::KeyCode::Q}, std::pair{data->frontKey, engine::KeyCode::E}})
      if (input.GetKeyDown(bound))
        if (std::optional<glm::ivec3> step = CameraPosition::KeyStep(letter, kViewSide))
          Command(fmt::format("cursor:{}:{}:{}", cursor_.x + step->x, cursor_.y + step->y, cursor_.z + step->z));
  static constexpr std::pair<engine::KeyCode, std::string_view> kKeys[] = {
      {engine::KeyCode::P, "place"}, {engine::KeyCode::Delete, "remove"}, {engine::KeyCode::Backspace, "remove"},
      {engine::KeyCode::R, "turn"},  {engine::KeyCode::Z, "undo"},        {engine::KeyCode::Y, "redo"}};
  for (const auto& [key, command] : kKeys)
    if (input.GetKeyDown(key)) Command(command);
  // The controller: the shoulders change the layer, X removes, Y takes the next kind; the d-pad
  // and A move over the cells and place through the menus' focus.
  static constexpr std::pair<engine::PadButton, std::string_view> kPad[] = {
      {engine::PadButton::LeftShoulder, "move:-y"},
      {engine::PadButton::RightShoulder, "move:+y"},
      {engine::PadButton::X, "remove"},
      {engine::PadButton::Y, "nextkind"}};
  for (const auto& [button, command] : kPad)
    if (input.GetPadDown(button)) Command(command);
  // + and - change the moves of a limited cube under the cursor.
  if (const LevelDraft::Cube* cube = draft_.TopCubeAt(cursor_); cube && cube->kind == CubeType::LimitGoldM)
    for (const auto& [key, step] :
         {std::pair{engine::KeyCode::Equals, "limit:+1"}, std::pair{engine::KeyCode::KeypadPlus, "limit:+1"},
          std::pair{engine::KeyCode::Minus, "limit:-1"}, std::pair{engine::KeyCode::KeypadMinus, "limit:-1"}})
      if (input.GetKeyDown(key)) {
        Command(step);
        // One change a frame, even when two of these keys go down together.
        break;
      }
  if (input.GetKeyDown(engine::KeyCode::Tab))
    Command(input.GetKey(engine::KeyCode::LeftShift) || input.GetKey(engine::KeyCode::RightShift) ? "previouskind"
                                                                                                   : "nextkind");
}

// Redraws after a refusal too, since a command may have changed something else before it failed.
// The fault goes to the log and back to the caller; none means the command was done.
std::optional<std::string> LevelEditor::Command(std::string_view command) {
  std::optional<std::string> fault = Run(command);
  if (fault) engine::Log::Info(fmt::format("Editor: \"{}\" not done: {}", command, *fault));
  Redraw();
  return fault;
}

// The first part names the action and the rest are its arguments. The draft's own methods judge
// most edits and answer with a fault or none, which is passed to Show and returned. Redrawing is
// left to Command.
std::optional<std::string> LevelEditor::Run(std::string_view command) {
  const std::vector<std::string_view> parts = Split(command);
  const std::string_view verb = parts[0];
  // A missing argument reads as an empty text, which Int and Float reject, so the branches need
  // not count the parts.
  auto arg = [&](size_t i) { return i < parts.size() ? parts[i] : std::string_view(); };
  std::optional<std::string> fault;
  if (verb == "new") {
    const std::optional<int32_t> size = Int(arg(1));
    // Tested before Open, so that a bad size does not cost the player the current draft.
    if (!size || *size < kMinStageSize || *size > kMaxStageSize)
      fault = fmt::format("a stage is {} to {} cells a side", kMinStageSize, kMaxStageSize);
    else
      Open(LevelDraft(*size));
    // Comes after Open so that the size is the new draft's; it also replaces the key help that
    // Open has just put in the status line.
    Show(fault, engine::Localization::Format("editor.stage", {std::to_string(draft_.stageSize())}));
  } else if (verb == "open" || verb == "openmine" || verb == "openfile") {
    const std::optional<int32_t> n = Int(arg(1));
    const DataManager* data = DataManager::instance.get();
    std::string path;
    if (verb == "openfile") {
      // Taken from the whole command, not from its parts, because a path may hold colons itself:
      // in "openfile:C:/levels/a" the second part would be just "C".
      path = std::string(command.substr(command.find(':') + 1));
      fault = OpenCopy(engine::ReadFile(path), path);
    } else if (!n) {
      fault = "levels are counted from 1";
    } else if (verb == "openmine") {
      fault = OpenCopy(OwnLevels::LevelText(*n), fmt::format("own level {}", *n), OwnLevels::Descriptions(*n));
    } else {
      std::optional<std::string> text = DataManager::ShippedLevelText(
          data ? data->developmentMode : DevelopmentMode::Release, *n, path);
      fault = OpenCopy(text, fmt::format("level {}", *n));
    }
    Show(fault, engine::Localization::Format("editor.stage", {std::to_string(draft_.stageSize())}));
  } else if (verb == "cursor" || verb == "move") {
    std::optional<glm::ivec3> cell;
    if (verb == "move") {
      // The step is only proposed here; the test against the stage's bounds below is shared with
      // "cursor".
      if (auto step = Step(arg(1))) cell = cursor_ + *step;
    } else if (auto x = Int(arg(1)), y = Int(arg(2)), z = Int(arg(3)); x && y && z) {
      cell = glm::ivec3(*x, *y, *z);
    }
    // Cells run from 0 to n - 1 on each axis, the layer included. With n = 5, "cursor:5:0:0" is
    // refused and the cursor stays where it was.
    const int32_t n = draft_.stageSize();
    if (!cell) fault = fmt::format("\"{}\" names no cell or step", command);
    else if (glm::any(glm::lessThan(*cell, glm::ivec3(0))) || glm::any(glm::greaterThanEqual(*cell, glm::ivec3(n))))
      fault = fmt::format("({}, {}, {}) lies outside the stage", cell->x, cell->y, cell->z);
    else
      cursor_ = *cell;
    Show(fault, fmt::format("({}, {}, {})", cursor_.x, cursor_.y, cursor_.z));
  } else if (verb == "kind" || verb == "nextkind" || verb == "previouskind") {
    if (verb == "kind") {
      if (auto k = Parse<CubeType>(arg(1))) kind_ = *k;
      else fault = fmt::format("there is no cube kind \"{}\"", arg(1));
    } else {
      // Going back is done as a step forward by one less than the count, which keeps the sum from
      // going negative: with 10 kinds, 0 + 9 gives kind 9.
      const int32_t step = verb == "nextkind" ? 1 : kKinds - 1;
      kind_ = static_cast<CubeType>((static_cast<int32_t>(kind_) + step) % kKinds);
    }
    Show(fault, engine::Localization::Format("editor.kind", {KindName(kind_)}));
  } else if (verb == "place") {
    // A kind named here also becomes the chosen one, so a later plain "place" uses it again.
    if (!arg(1).empty()) {
      if (auto k = Parse<CubeType>(arg(1))) kind_ = *k;
      else return fmt::format("there is no cube kind \"{}\"", arg(1));
    }
    fault = draft_.Place(cursor_, kind_);
    Show(fault, KindName(kind_));
  } else if (verb == "remove") {
    Show(fault = draft_.Remove(cursor_), engine::Localization::Get("editor.remove"));
  } else if (verb == "turn") {
    Show(fault = draft_.Turn(cursor_), engine::Localization::Get("editor.turn"));
  } else if (verb == "limit") {
    // "+N" and "-N" change the moves the cube has.
    const bool relative = arg(1).starts_with('+') || arg(1).starts_with('-');
    // The plus is cut off because Int does not read it, while a minus stays part of the number.
    std::optional<int32_t> moves = Int(arg(1).starts_with('+') ? arg(1).substr(1) : arg(1));
    const LevelDraft::Cube* cube = draft_.TopCubeAt(cursor_);
    // With a limit of 3, "limit:+1" asks for 4 and "limit:-1" for 2, whereas "limit:1" asks for 1.
    // Over an empty cell the change counts from 0, and SetLimit gives the answer.
    if (moves && relative) moves = *moves + (cube ? cube->limit : 0);
    fault = moves ? draft_.SetLimit(cursor_, *moves) : std::optional<std::string>("a limit is a number of moves");
    Show(fault, moves ? engine::Localization::Format("editor.moves", {std::to_string(*moves)}) : "");
  } else if (verb == "nextbatch") {
    Show(fault = draft_.MoveToNextBatch(cursor_), engine::Localization::Get("editor.nextBatch"));
  } else if (verb == "nextcountdown") {
    // Half a minute more each time, back to none after five minutes.
    const int32_t seconds = draft_.countdown() >= kLongestCycledCountdown ? 0 : (draft_.countdown() / 30 + 1) * 30;
    // The whole-number division drops to the half minute below before adding one: 0 becomes 30, 45
    // becomes 60, 270 becomes 300, and 300 goes back to 0.
    Show(fault = draft_.SetCountdown(seconds), engine::Localization::Format("editor.countdown", {std::to_string(seconds)}));
  } else if (verb == "group") {
    Show(fault = draft_.SetGroup(cursor_, Spaced(arg(1))), Spaced(arg(1)));
  } else if (verb == "batch") {
    const std::optional<int32_t> batch = Int(arg(1));
    // Typed from 1 but stored from 0. The test for at least 1 must come before the conversion,
    // since 0 - 1 as an unsigned index would be huge.
    fault = batch && *batch >= 1 ? draft_.AddToBatch(static_cast<size_t>(*batch - 1), Spaced(arg(2)))
                                 : std::optional<std::string>("batches are counted from 1");
    Show(fault, Spaced(arg(2)));
  } else if (verb == "unbatch") {
    const std::optional<int32_t> batch = Int(arg(1));
    fault = batch && *batch >= 1 ? draft_.RemoveFromBatch(static_cast<size_t>(*batch - 1), Spaced(arg(2)))
                                 : std::optional<std::string>("batches are counted from 1");
    Show(fault, Spaced(arg(2)));
  } else if (verb == "resize") {
    const std::optional<int32_t> size = Int(arg(1));
    fault = size ? draft_.Resize(*size) : std::optional<std::string>("a stage size is a number of cells");
    // After shrinking, the cursor may lie outside: at (6, 0, 6) in a stage cut to 5 it moves to
    // (4, 0, 4). The kind of cube there plays no part.
    if (!fault) cursor_ = glm::min(cursor_, glm::ivec3(draft_.stageSize() - 1));
    Show(fault, engine::Localization::Format("editor.stage", {std::to_string(draft_.stageSize())}));
  } else if (verb == "random") {
    // "random:EVERY:KIND+KIND": kinds a random cube may be, from those the level format offers.
    LevelDraft::RandomCubes random;
    const std::optional<int32_t> every = Int(arg(1));
    // A missing or unreadable interval becomes -1 and is left to SetRandomCubes to judge.
    random.everyMoves = every.value_or(-1);
    std::string_view kinds = arg(2);
    // Takes one name per turn, up to the next plus or the end. The first unknown name ends the
    // loop, and the draft is left alone, since the choice is collected in a separate value first.
    while (!kinds.empty() && !fault) {
      const size_t plus = kinds.find('+');
      const std::string_view name = kinds.substr(0, plus);
      if (auto k = Parse<RandomCubeType>(name)) random.kinds[static_cast<size_t>(*k)] = true;
      else fault = fmt::format("\"{}\" is no kind a random cube can be", name);
      kinds = plus == std::string_view::npos ? std::string_view() : kinds.substr(plus + 1);
    }
    if (!fault) fault = draft_.SetRandomCubes(random);
    Show(fault, std::string(arg(1)));
  } else if (verb == "countdown") {
    const std::optional<int32_t> seconds = Int(arg(1));
    fault = seconds ? draft_.SetCountdown(*seconds) : std::optional<std::string>("a countdown is a number of seconds");
    Show(fault, std::string(arg(1)));
  } else if (verb == "targets") {
    const std::optional<float> time = Float(arg(1));
    const std::optional<float> steps = Float(arg(2));
    fault = time && steps ? draft_.SetTargets({*time, *steps})
                          : std::optional<std::string>("targets are seconds and steps");
    Show(fault, fmt::format("{} s · {}", arg(1), arg(2)));
  } else if (verb == "title" || verb == "sentence") {
    const std::optional<Language> language = Parse<Language>(arg(1));
    if (!language) {
      fault = fmt::format("there is no language \"{}\"", arg(1));
    } else {
      // SetDescription takes title and sentence together, so the current pair is copied and only
      // the named half replaced.
      LevelDraft::Description d = draft_.description(*language);
      (verb == "title" ? d.title : d.sentence) = Spaced(arg(2));
      fault = draft_.SetDescription(*language, d.title, d.sentence);
    }
    Show(fault, Spaced(arg(2)));
  } else if (verb == "nextlanguage") {
    // Changes only which language the two text fields show and edit, not the language of the game.
    // The cast relies on kLanguageNames being in the order of the enum.
    describedLanguage_ = static_cast<Language>((static_cast<size_t>(describedLanguage_) + 1) % kLanguageNames.size());
    Show(fault, std::string(kLanguageNames[static_cast<size_t>(describedLanguage_)]));
  } else if (verb == "undo" || verb == "redo") {
    const bool done = verb == "undo" ? draft_.Undo() : draft_.Redo();
    if (!done) fault = verb == "undo" ? "there is nothing to undo" : "there is nothing to redo";
    Show(fault, engine::Localization::Get(verb == "undo" ? "editor.undo" : "editor.redo"));
  } else if (verb == "save") {
    // The number from an earlier save goes along, so that saving again carries on with the same
    // level.
    const OwnLevels::SaveResult saved = OwnLevels::Save(draft_, savedAs_);
    if (!saved.number) {
      fault = fmt::format("{}", fmt::join(saved.faults, "; "));
      // The status line shows the faults inside a translated sentence, while the caller gets them
      // bare, so this branch returns by itself.
      Show(std::nullopt, engine::Localization::Format("editor.cannotSave", {*fault}));
      return fault;
    }
    savedAs_ = saved.number;
    // Lets the list of own levels take in what was just written.
    if (DataManager::instance) DataManager::instance->RefreshOwnLevels();
    Show(std::nullopt, engine::Localization::Format("editor.saved", {std::to_string(*saved.number)}));
  } else if (verb == "test") {
    // The draft has to pass the same test as for a check before it is played. The menu's own
    // reason for refusing joins the list and is reported the same way.
    std::vector<std::string> faults = draft_.SaveFaults();
    if (faults.empty() && MenuController::instance)
      if (auto why = MenuController::instance->TestEditorLevel(WriteLevelFile(draft_.ToLevel()))) faults.push_back(*why);
    if (!faults.empty()) fault = fmt::format("{}", fmt::join(faults, "; "));
    Show(fault, engine::Localization::Get("editor.test"));
  } else if (verb == "check") {
    fault = StartCheck();
    // On success StartCheck has already written the progress, which an empty text would wipe out.
    if (fault) Show(fault, "");
  } else if (verb == "cancel") {
    // Cancelling only asks the search to stop. The check stays in place until Update finds it
    // done, and FinishCheck then reports the cancellation.
    if (!check_) fault = "no check is running";
    else check_->Cancel();
    Show(fault, engine::Localization::Get("editor.checkCancelling"));
  } else {
    fault = fmt::format("there is no editor action \"{}\"", verb);
    Show(fault, "");
  }
  return fault;
}

// Starts a search for a win on the draft as it is now. Only one runs at a time, and a draft with
// save faults is turned down before any search begins.
std::optional<std::string> LevelEditor::StartCheck() {
  if (check_) return "a check is already running";
  if (std::vector<std::string> faults = draft_.SaveFaults(); !faults.empty())
    return fmt::format("{}", fmt::join(faults, "; "));
  // A copy made for the search, so the player can go on editing while it runs.
  const DataFile level = draft_.ToLevel();
  std::string error;
  std::optional<LevelRules> rules = LevelRules::Read(level, error);
  if (!rules) return error;
  // The pushes, seconds and states come from the component's fields. The thread count is at least
  // 1: 8 cores give 4 threads, while a single core, or the 0 that stands for an unknown count,
  // gives 1.
  SolverLimits limits;
  limits.maxPushes = checkPushes;
  limits.timeLimitSeconds = checkSeconds;
  limits.maxStates = checkStates;
  // Half the cores, so that the frames and the rest of the machine keep theirs.
  limits.threads = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency() / 2));
  // TargetsFrom later reads this same step from the limits to turn the script's tokens into
  // seconds.
  limits.dt = engine::Time::kDefaultStep;
  // Kept as text so that FinishCheck can tell whether the draft was edited in the meantime.
  checkedLevel_ = WriteLevelFile(level);
  // The seed a level is replayed with, so that random cubes fall as in a replay of the answer.
  check_ = std::make_unique<BackgroundSolve>(std::move(*rules), 1u, limits);
  ShowCheckProgress();
  return std::nullopt;
}

// Needs a check in progress. The two counts are loaded separately while the search goes on, so
// they may come from slightly different moments.
void LevelEditor::ShowCheckProgress() {
  if (cancelButton) cancelButton->SetActive(true);
  const SolverProgress& progress = check_->progress();
  Show(std::nullopt, engine::Localization::Format("editor.checking", {std::to_string(progress.statesSearched.load()),
                                                                      std::to_string(progress.pushesDeep.load())}));
}

void LevelEditor::FinishCheck() {
  if (!check_) return;
  // Result and limits are copied out first, because resetting check_ destroys the object that
  // holds them.
  const SolverResult found = check_->Wait();
  const SolverLimits limits = check_->limits();
  check_.reset();
  if (cancelButton) cancelButton->SetActive(false);
  std::optional<std::string> fault;
  std::string done;
  // Asked first, because a cancelled search may lack tokens too and would otherwise be reported as
  // stopped or as having no solution.
  if (found.cancelled) {
    fault = engine::Localization::Get("editor.checkCancelled");
  } else if (!found.tokens) {
    // Only a search that ran out of pushes has shown there is none; one stopped early has not.
    fault = found.timedOut || found.statesCapped
                ? engine::Localization::Format("editor.checkStopped", {std::to_string(limits.maxPushes),
                                                                         std::to_string(found.statesSearched)})
                : engine::Localization::Format("editor.noSolution", {std::to_string(limits.maxPushes)});
  } else if (WriteLevelFile(draft_.ToLevel()) != checkedLevel_) {
    // Targets from the old layout would not fit the edited one. Texts are compared, not edits
    // counted, so a draft changed and then changed back still gets its targets.
    fault = engine::Localization::Get("editor.checkOutdated");
  } else {
    const StarTargets targets = TargetsFrom(found, limits.dt);
    // Should the draft refuse the targets, the fault takes the place of the success text in the
    // status line.
    fault = draft_.SetTargets(targets);
    done = engine::Localization::Format("editor.solved", {std::to_string(found.steps), fmt::format("{}", targets.time)});
  }
  if (fault) engine::Log::Info(fmt::format("Editor: check: {}", *fault));
  Show(fault, done);
  Redraw();
}

// A fault wins over the text for success, so callers can prepare both and pass them together.
void LevelEditor::Show(const std::optional<std::string>& fault, std::string done) {
  if (statusText) statusText->text = fault ? *fault : std::move(done);
}

// Takes the name as typed, spaces included, unlike the "group" command, where "_" stands for a
// space. Over an empty cell it goes on to SetGroup, whose answer is shown.
void LevelEditor::NameGroup(const std::string& name) {
  // Typing that changed nothing is no edit to undo.
  if (const LevelDraft::Cube* cube = draft_.TopCubeAt(cursor_); cube && cube->group == name) return;
  const std::optional<std::string> fault = draft_.SetGroup(cursor_, name);
  if (fault) engine::Log::Info(fmt::format("Editor: group \"{}\" not set: {}", name, *fault));
  Show(fault, name);
  Redraw();
}

void LevelEditor::Describe(bool title, const std::string& text) {
  LevelDraft::Description d = draft_.description(describedLanguage_);
  // Refers into the copy d, so writing to it below changes one half while the other goes back as
  // it was.
  std::string& changed = title ? d.title : d.sentence;
  // Leaving a field without changing it must not count as an edit.
  if (changed == text) return;
  changed = text;
  const std::optional<std::string> fault = draft_.SetDescription(describedLanguage_, d.title, d.sentence);
  if (fault) engine::Log::Info(fmt::format("Editor: description not set: {}", *fault));
  Show(fault, text);
  Redraw();
}

// Moves the cursor within its layer; the second number of the pair is z. Places outside the stage
// are ignored without a message.
void LevelEditor::PointAt(glm::ivec2 xz) {
  if (xz.x < 0 || xz.y < 0 || xz.x >= draft_.stageSize() || xz.y >= draft_.stageSize()) return;
  cursor_ = {xz.x, cursor_.y, xz.y};
  Redraw();
}

// The pictures are laid out for the largest stage, so a row is kMaxStageSize long whatever the
// draft's size: x = 2, z = 1 is at kMaxStageSize + 2. Redraw splits the index by the same rule,
// and both must change together.
engine::GameObject* LevelEditor::CursorCell() const {
  const auto i = static_cast<size_t>(cursor_.z * kMaxStageSize + cursor_.x);
  return i < cellPictures.size() && cellPictures[i] ? &cellPictures[i]->gameObject() : nullptr;
}

// The cursor has to move first, since both commands act on the cell under it.
void LevelEditor::ClickAt(glm::ivec2 xz, bool place) {
  PointAt(xz);
  Command(place ? "place" : "remove");
}

void EditorCell::Update() {
  // The event system passes on the left button only; the right one removes under the pointer.
  if (editor && pointerInside && world().input.GetMouseButtonDown(1)) editor->ClickAt(xz, false);
}

void EditorCell::OnPointerClick() {
  if (editor) editor->ClickAt(xz, true);
}

// Hovering is enough to move the cursor, so the keys act on the cell under the pointer without a
// click.
void EditorCell::OnPointerEnter() {
  if (editor) editor->PointAt(xz);
}

// Focus moved by arrows or d-pad takes the cursor along, as the pointer does.
void EditorCell::OnFocus() {
  if (editor) editor->PointAt(xz);
}

// Rebuilds the whole view from the draft, the cursor and the choices, so it can follow any change
// without being told what changed.
void LevelEditor::Redraw() {
  if (kindText) kindText->text = engine::Localization::Format("editor.kind", {KindName(kind_)});
  if (kindPicture) kindPicture->sprite = KindPicture(kind_);
  if (propertiesText) propertiesText->text = Properties(draft_, cursor_);
  // A field being typed in keeps what the player typed.
  auto fill = [](const engine::Handle<engine::TextField>& field, const std::string& text) {
    if (field && !field->typing()) field->text = text;
  };
  // Points into the draft, so it is used at once and not kept.
  const LevelDraft::Cube* here = draft_.TopCubeAt(cursor_);
  fill(groupField, here ? here->group : std::string());
  fill(titleField, draft_.description(describedLanguage_).title);
  fill(sentenceField, draft_.description(describedLanguage_).sentence);
  if (languageText) languageText->text = kLanguageNames[static_cast<size_t>(describedLanguage_)];
  const int32_t n = draft_.stageSize();
  if (stageText) stageText->text = fmt::format("y = {}   ({}, {}, {})", cursor_.y, cursor_.x, cursor_.y, cursor_.z);
  // The grid keeps its width and the cells share it, so a larger stage gets smaller cells.
  const float step = gridSide / static_cast<float>(n);
  auto place = [&](engine::GameObject& object, int32_t x, int32_t z, float size) {
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
      // Centres the grid: with n = 5, x = 0 lies 2 steps left of the middle and x = 4 lies 2
      // right; with n = 4, x = 0 lies 1.5 left. Dividing by 2.0f keeps that half step.
      rect->anchoredPosition = gridCentre + glm::vec2((static_cast<float>(x) - (n - 1) / 2.0f) * step,
                                                      (static_cast<float>(z) - (n - 1) / 2.0f) * step);
      rect->size = glm::vec2(size);
    }
  };
  for (size_t i = 0; i < cellPictures.size(); ++i) {
    engine::Image* picture = cellPictures[i].get();
    if (!picture) continue;
    const int32_t x = static_cast<int32_t>(i) % kMaxStageSize;
    const int32_t z = static_cast<int32_t>(i) / kMaxStageSize;
    const bool used = x < n && z < n;
    picture->gameObject().SetActive(used);
    // Hidden before the unused cells are skipped, so that shrinking the stage leaves no old
    // numbers behind. A used cell's label is shown again below if it has text.
    if (i < cellLabels.size() && cellLabels[i]) cellLabels[i]->gameObject().SetActive(false);
    if (!used) continue;
    // Tells the cell which place it stands for, which its pointer and focus handlers pass back to
    // the editor.
    if (auto* cell = picture->gameObject().GetComponent<EditorCell>()) cell->xz = {x, z};
    // Slightly smaller than the step, which leaves a gap between neighbours.
    place(picture->gameObject(), x, z, step * 0.92f);
    const LevelDraft::Cube* cube = draft_.TopCubeAt({x, cursor_.y, z});
    picture->sprite = cube ? KindPicture(cube->kind) : std::string();
    picture->colour = cube ? engine::Colour(1.0f) : engine::Colour(0.24f, 0.2f, 0.35f, 0.12f);
    std::string label;
    engine::Colour ink(0.24f, 0.2f, 0.35f, 1.0f);
    if (cube && cube->kind == CubeType::Portal) {
      // Twins share a tint and a number, pair 1 from portals 0 and 1.
      static constexpr std::array<engine::Colour, 5> kPairTints{{{1.0f, 1.0f, 1.0f, 1.0f},
                                                                 {0.6f, 1.0f, 0.7f, 1.0f},
                                                                 {1.0f, 0.75f, 0.5f, 1.0f},
                                                                 {0.6f, 0.8f, 1.0f, 1.0f},
                                                                 {1.0f, 0.6f, 0.8f, 1.0f}}};
      // The clamp keeps the index within the five tints: portal 5 gives 5 / 2 = 2, the third tint
      // and the label 3, while 10 and above share the fifth.
      const auto pair = static_cast<size_t>(std::clamp(cube->portalIndex / 2, 0, 4));
      picture->colour = kPairTints[pair];
      label = std::to_string(pair + 1);
    } else if (cube && cube->kind == CubeType::LimitGoldM) {
      label = std::to_string(cube->limit);
      ink = engine::Colour(1.0f);  // over the dark bands and the orange alike
    }
    if (i < cellLabels.size() && cellLabels[i]) {
      cellLabels[i]->text = label;
      cellLabels[i]->fontSize = step * 0.5f;
      cellLabels[i]->colour = ink;
      place(cellLabels[i]->gameObject(), x, z, step);
      cellLabels[i]->gameObject().SetActive(!label.empty());
    }
  }
  // Larger than a cell's picture, so its edge shows around the cell it marks.
  if (cursorMark) place(*cursorMark, cursor_.x, cursor_.z, step * 1.12f);
}
