/*
 * Holds a level while it is being edited, turns a stored level into that editable state and back,
 * and says what still keeps it from being saved. The state is one value of cubes, batches, global
 * events, descriptions and star targets, so undo and redo work by keeping whole copies of it. An
 * edit first checks its input, then calls Record, then changes the state; a refused edit returns a
 * sentence for the user and leaves both state and history alone. Groups are not stored on their
 * own: they exist through the names the cubes carry, and the batches refer to those names. Edits
 * that take a cube out of a group must therefore tidy the batches afterwards.
 */
#include "data/LevelDraft.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/LevelChecks.h"
#include "data/LevelReader.h"
#include "data/OccupancyGrid.h"

namespace {

constexpr int32_t kPortalSlots = 10;
constexpr int32_t kMostLimit = 99;
constexpr int32_t kMostCountdown = 3600;
constexpr int32_t kMostRandomEvery = 999;
constexpr size_t kMostNameLength = 32;

// These kinds share a cell with a cube that rests there, so a cell has two layers: Place allows
// one passable and one resting cube in it.
bool Passable(CubeType kind) { return kind == CubeType::FinishingPoint || kind == CubeType::FireNew; }
bool IsGold(CubeType kind) { return kind == CubeType::Gold || kind == CubeType::LimitGoldM; }

std::string CellText(glm::ivec3 cell) { return fmt::format("({}, {}, {})", cell.x, cell.y, cell.z); }

glm::ivec3 CellOf(const CubeData& cube) { return {cube.PosX, cube.PosY, cube.PosZ}; }

// Wraps round: BACK is 5, and (5 + 1) % 6 gives 0, which is UP.
CubeDirection NextDirection(CubeDirection d) {
  return static_cast<CubeDirection>((static_cast<int32_t>(d) + 1) % static_cast<int32_t>(EnumNames<CubeDirection>::names.size()));
}

// The title and sentence of a description record (": title", then the sentence).
LevelDraft::Description ParseDescription(const std::string& contents) {
  // Text that does not begin with a colon has no title and is kept whole as the sentence, line
  // breaks included.
  LevelDraft::Description d;
  const size_t end = contents.find('\n');
  std::string first = contents.substr(0, end);
  if (!first.empty() && first.front() == ':') {
    // Drops the whole leading run of colons and spaces. A line of nothing else gives npos here,
    // which erases it all and leaves an empty title.
    first.erase(0, first.find_first_not_of(": "));
    d.title = first;
    d.sentence = end == std::string::npos ? std::string() : contents.substr(end + 1);
  } else {
    d.sentence = contents;
  }
  return d;
}

// Group names in order of first mention, without repeats; a null batch gives none. The cell
// conditions in the contents are not taken over, as ToLevel works them out again from the cubes.
std::vector<std::string> BatchGroups(const std::shared_ptr<BatchData>& batch) {
  std::vector<std::string> groups;
  if (!batch) return groups;
  for (const auto& content : batch->batchContentList)
    if (content && std::find(groups.begin(), groups.end(), content->cubeGroupName) == groups.end())
      groups.push_back(content->cubeGroupName);
  return groups;
}

// Copies the events by value, so that editing the draft cannot reach into the level it came from.
std::vector<EventData> BatchEvents(const std::shared_ptr<BatchData>& batch) {
  std::vector<EventData> events;
  if (batch)
    for (const auto& event : batch->eventDataList)
      if (event) events.push_back(*event);
  return events;
}

}  // namespace

// Allows 1 to 32 ASCII characters. The ranges are spelled out so that the answer does not depend
// on the locale, and a byte of a non-ASCII letter is refused.
bool IsStorableName(const std::string& name) {
  if (name.empty() || name.size() > kMostNameLength || name.front() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
           c == '_';
  });
}

LevelDraft::LevelDraft(int32_t stageSize) {
  // A size outside the limits falls back to the default instead of failing.
  state_.stageSize = stageSize >= kMinStageSize && stageSize <= kMaxStageSize ? stageSize : kDefaultStageSize;
}

LevelDraft LevelDraft::FromLevel(const DataFile& level, const std::array<std::string, 3>& descriptions) {
  LevelDraft draft(level.stageSize);
  State& s = draft.state_;
  // The constructor may have put the default in place of an unusual size; the level's own size is
  // restored here, since its cubes were laid out for it.
  s.stageSize = level.stageSize;
  for (size_t i = 0; i < descriptions.size(); ++i) s.descriptions[i] = ParseDescription(descriptions[i]);
  for (const auto& group : level.cubeGroupList)
    for (const CubeData& c : group->cubeList) {
      Cube cube;
      cube.cell = CellOf(c);
      cube.kind = static_cast<CubeType>(c.cubeType);
      cube.group = group->groupName;
      cube.limit = c.limitMoveStep;
      cube.direction = static_cast<CubeDirection>(c.cubeDirection);
      cube.portalIndex = c.portalArrayIndex;
      s.cubes.push_back(cube);
    }
  const BatchFlow& flow = level.batchFlow;
  // Lays start, middle and end batches out in one list, the form the edits work on. ToLevel splits
  // it again by position.
  std::vector<std::shared_ptr<BatchData>> batches{flow.startBatch};
  batches.insert(batches.end(), flow.midBatch.begin(), flow.midBatch.end());
  batches.push_back(flow.endBatch);
  for (size_t i = 0; i < batches.size(); ++i) {
    Batch batch{BatchGroups(batches[i]), BatchEvents(batches[i])};
    // The end batch of a one-batch level is the empty one every stored level carries.
    if (i + 1 == batches.size() && batch.groups.empty() && batch.events.empty()) continue;
    s.batches.push_back(std::move(batch));
  }
  // Only these two kinds of global event are kept in the draft. If one occurs twice, the later one
  // wins. A short arrayNum leaves the remaining kinds as they were.
  for (const auto& event : flow.GlobalEventList) {
    if (!event) continue;
    if (event->eventName == EventName::CountDown) s.countdown = event->inputFieldNum;
    if (event->eventName == EventName::MoveRandom) {
      s.random.everyMoves = event->inputFieldNum;
      for (size_t k = 0; k < s.random.kinds.size() && k < event->arrayNum.size(); ++k)
        s.random.kinds[k] = event->arrayNum[k] != 0;
    }
  }
  return draft;
}

// The groups in the order in which the cubes first name them. This sets the order of the groups in
// the stored level, and a name without a cube is not in it.
std::vector<std::string> LevelDraft::GroupOrder() const {
  std::vector<std::string> order;
  for (const Cube& cube : state_.cubes)
    if (std::find(order.begin(), order.end(), cube.group) == order.end()) order.push_back(cube.group);
  return order;
}

// Builds a fresh level that shares nothing with the draft. Descriptions and star targets are not
// part of it and have to be fetched from the draft separately.
DataFile LevelDraft::ToLevel() const {
  DataFile file;
  file.stageSize = state_.stageSize;
  for (const std::string& name : GroupOrder()) {
    auto group = std::make_shared<CubeGroup>(name);
    for (const Cube& cube : state_.cubes) {
      if (cube.group != name) continue;
      const bool portal = cube.kind == CubeType::Portal;
      // Portal index and move limit are written as 0 for kinds that do not use them, so a leftover
      // value in the draft does not reach the level.
      group->cubeList.emplace_back(glm::vec3(cube.cell), cube.kind, cube.kind, name, portal ? cube.portalIndex : 0,
                                   cube.kind == CubeType::LimitGoldM ? cube.limit : 0,
                                   static_cast<int32_t>(cube.direction));
      // The positions lie axis by axis, ten slots each: portal 3 at (1, 2, 4) sets element 3 to 1,
      // element 13 to 2 and element 23 to 4. The range check keeps a stray index from writing into
      // another axis or past the end.
      if (portal && cube.portalIndex >= 0 && cube.portalIndex < kPortalSlots)
        for (int axis = 0; axis < 3; ++axis)
          file.portalPosition[static_cast<size_t>(axis * kPortalSlots + cube.portalIndex)] = cube.cell[axis];
    }
    file.cubeGroupList.push_back(group);
  }
  // Works out a batch's conditions from the cubes as they stand now, so a cube moved or regrouped
  // since loading is taken into account. A gold cube adds no condition, though its group is still
  // named.
  auto batchOf = [&](const Batch& batch) {
    auto data = std::make_shared<BatchData>();
    for (const std::string& name : batch.groups) {
      auto content = std::make_shared<BatchContent>(name);
      for (const Cube& cube : state_.cubes) {
        if (cube.group != name) continue;
        // Finishing points are reached; any other cube but a gold one must be gone from its cell.
        if (cube.kind == CubeType::FinishingPoint) {
          CubeDataInfo info(cube.cell.x, cube.cell.y, cube.cell.z, static_cast<int32_t>(cube.kind));
          info.isEventTriggered = true;
          content->cubeInfoList.push_back(info);
        } else if (!IsGold(cube.kind)) {
          CubeDataInfo info(cube.cell.x, cube.cell.y, cube.cell.z, static_cast<int32_t>(cube.kind));
          info.isHitbox = false;
          content->cubeInfoList.push_back(info);
        }
      }
      data->batchContentList.push_back(content);
    }
    for (const EventData& event : batch.events) data->eventDataList.push_back(std::make_shared<EventData>(event));
    return data;
  };
  const auto& batches = state_.batches;
  if (!batches.empty()) file.batchFlow.startBatch = batchOf(batches.front());
  // With four batches, 0 is the start, 1 and 2 are middle ones and 3 is the end. A single batch is
  // the start alone, and the end batch stays as BatchFlow made it, which FromLevel skips if it is
  // empty.
  if (batches.size() >= 2) {
    for (size_t i = 1; i + 1 < batches.size(); ++i) file.batchFlow.midBatch.push_back(batchOf(batches[i]));
    file.batchFlow.endBatch = batchOf(batches.back());
  }
  if (state_.countdown > 0) {
    auto event = std::make_shared<EventData>();
    event->eventName = EventName::CountDown;
    event->inputFieldNum = state_.countdown;
    // A countdown has no cube kinds, but it gets a zero for each one so that its array is as long
    // as that of the random cubes event.
    event->arrayNum.assign(state_.random.kinds.size(), 0);
    file.batchFlow.GlobalEventList.push_back(event);
  }
  // At 0 no event is written, so the chosen kinds are not stored either.
  if (state_.random.everyMoves > 0) {
    auto event = std::make_shared<EventData>();
    event->eventName = EventName::MoveRandom;
    event->inputFieldNum = state_.random.everyMoves;
    for (bool on : state_.random.kinds) event->arrayNum.push_back(on ? 1 : 0);
    file.batchFlow.GlobalEventList.push_back(event);
  }
  return file;
}

// Must run after the last check of an edit and before its first change: earlier, a refused edit
// would leave an undo step that does nothing; later, the copy would already hold the change. A new
// edit also ends the redo branch, and past the limit the oldest step is lost.
void LevelDraft::Record() {
  undo_.push_back(state_);
  if (undo_.size() > kMostUndoSteps) undo_.erase(undo_.begin());
  redo_.clear();
}

bool LevelDraft::Undo() {
  if (undo_.empty()) return false;
  redo_.push_back(std::move(state_));
  state_ = std::move(undo_.back());
  undo_.pop_back();
  return true;
}

// Pushes to the undo stack directly, because Record would clear the very steps being redone. No
// trimming is needed: undo and redo only pass states between the two stacks, so their total does
// not grow.
bool LevelDraft::Redo() {
  if (redo_.empty()) return false;
  undo_.push_back(std::move(state_));
  state_ = std::move(redo_.back());
  redo_.pop_back();
  return true;
}

// Cells run from 0 to stageSize - 1 on each axis.
bool LevelDraft::InStage(glm::ivec3 cell) const {
  const int32_t n = state_.stageSize;
  return cell.x >= 0 && cell.y >= 0 && cell.z >= 0 && cell.x < n && cell.y < n && cell.z < n;
}

// Returns an index into the cubes, which holds only until a cube is removed or the state is
// replaced by undo or redo.
std::optional<size_t> LevelDraft::RestingAt(glm::ivec3 cell) const {
  for (size_t i = 0; i < state_.cubes.size(); ++i)
    if (state_.cubes[i].cell == cell && !Passable(state_.cubes[i].kind)) return i;
  return std::nullopt;
}

std::optional<size_t> LevelDraft::PassableAt(glm::ivec3 cell) const {
  for (size_t i = 0; i < state_.cubes.size(); ++i)
    if (state_.cubes[i].cell == cell && Passable(state_.cubes[i].kind)) return i;
  return std::nullopt;
}

// The cube an edit of this cell acts on. A resting cube hides a finishing point in the same cell,
// so the finishing point can be edited only once the resting cube is gone.
std::optional<size_t> LevelDraft::TopAt(glm::ivec3 cell) const {
  if (auto resting = RestingAt(cell)) return resting;
  return PassableAt(cell);
}

// The pointer looks into the draft's own list, so it must not be kept across an edit, an undo or a
// redo.
const LevelDraft::Cube* LevelDraft::TopCubeAt(glm::ivec3 cell) const {
  const std::optional<size_t> i = TopAt(cell);
  return i ? &state_.cubes[*i] : nullptr;
}

// Cubes of one kind start out in one group, named after the kind; finishing points share "Goal".
std::string LevelDraft::GroupFor(CubeType kind) {
  if (kind == CubeType::FinishingPoint) return "Goal";
  return std::string(ToString(kind));
}

std::optional<std::string> LevelDraft::Place(glm::ivec3 cell, CubeType kind) {
  if (!IsDeclared(kind)) return fmt::format("there is no cube kind {}", static_cast<int32_t>(kind));
  if (!InStage(cell)) return fmt::format("{} lies outside the stage", CellText(cell));
  // Only a cube of the same layer is in the way: a finishing point may go under a gold cube, but
  // not where another passable cube is.
  if (Passable(kind) ? PassableAt(cell).has_value() : RestingAt(cell).has_value())
    return fmt::format("{} already holds a {}", CellText(cell), ToString(state_.cubes[*TopAt(cell)].kind));
  Cube cube;
  cube.cell = cell;
  cube.kind = kind;
  cube.group = GroupFor(kind);
  if (kind == CubeType::LimitGoldM) cube.limit = kDefaultLimit;
  if (kind == CubeType::Portal) {
    // Takes the lowest free index. Twins differ in the last bit (0 and 1, 2 and 3), so portals
    // placed one after another pair up, and a new one fills the gap a removed one left.
    std::array<bool, kPortalSlots> used{};
    for (const Cube& other : state_.cubes)
      if (other.kind == CubeType::Portal && other.portalIndex >= 0 && other.portalIndex < kPortalSlots)
        used[static_cast<size_t>(other.portalIndex)] = true;
    const auto free = std::find(used.begin(), used.end(), false);
    if (free == used.end()) return fmt::format("a level holds at most {} portals", kPortalSlots);
    cube.portalIndex = static_cast<int32_t>(free - used.begin());
  }
  if (kind == CubeType::Portal || kind == CubeType::LaserTrap) {
    // Face the first way with a cell in front, so that a portal's exit lies in the stage.
    for (int32_t d = 0; d < 6; ++d)
      if (InStage(cell + glm::ivec3(DirectionVector(static_cast<CubeDirection>(d))))) {
        cube.direction = static_cast<CubeDirection>(d);
        break;
      }
  }
  Record();
  state_.cubes.push_back(cube);
  if (kind == CubeType::FinishingPoint) {
    // A finishing point counts as a task only through a batch. If no batch names its group yet,
    // the last batch takes it, or a first one is made.
    const bool named = std::any_of(state_.batches.begin(), state_.batches.end(), [&](const Batch& b) {
      return std::find(b.groups.begin(), b.groups.end(), cube.group) != b.groups.end();
    });
    if (!named) {
      if (state_.batches.empty()) state_.batches.emplace_back();
      state_.batches.back().groups.push_back(cube.group);
    }
  }
  return std::nullopt;
}

// Call it after the cube has been removed or renamed. It does nothing while another cube still
// carries the name; otherwise it takes the name out of the batches. A batch left without groups
// goes too, unless it has events to keep.
void LevelDraft::DropGroupFromBatchesIfGone(const std::string& group) {
  if (std::any_of(state_.cubes.begin(), state_.cubes.end(), [&](const Cube& c) { return c.group == group; })) return;
  for (Batch& batch : state_.batches) std::erase(batch.groups, group);
  std::erase_if(state_.batches, [](const Batch& b) { return b.groups.empty() && b.events.empty(); });
}

std::optional<std::string> LevelDraft::Remove(glm::ivec3 cell) {
  const std::optional<size_t> top = TopAt(cell);
  if (!top) return fmt::format("{} holds no cube", CellText(cell));
  Record();
  // Copied, because the erase below destroys the cube that holds the name.
  const std::string group = state_.cubes[*top].group;
  state_.cubes.erase(state_.cubes.begin() + static_cast<std::ptrdiff_t>(*top));
  DropGroupFromBatchesIfGone(group);
  return std::nullopt;
}

std::optional<std::string> LevelDraft::Turn(glm::ivec3 cell) {
  const std::optional<size_t> top = TopAt(cell);
  if (!top) return fmt::format("{} holds no cube", CellText(cell));
  Record();
  Cube& cube = state_.cubes[*top];
  // A direction outside the six, as a file may carry, counts as BACK, so the turn ends at UP.
  cube.direction = NextDirection(IsDeclared(cube.direction) ? cube.direction : CubeDirection::BACK);
  return std::nullopt;
}

std::optional<std::string> LevelDraft::SetLimit(glm::ivec3 cell, int32_t moves) {
  const std::optional<size_t> top = TopAt(cell);
  if (!top || state_.cubes[*top].kind != CubeType::LimitGoldM)
    return fmt::format("{} holds no limited gold cube", CellText(cell));
  if (moves < 1 || moves > kMostLimit) return fmt::format("a limited gold cube moves 1 to {} times", kMostLimit);
  Record();
  state_.cubes[*top].limit = moves;
  return std::nullopt;
}

std::optional<std::string> LevelDraft::SetGroup(glm::ivec3 cell, const std::string& name) {
  const std::optional<size_t> top = TopAt(cell);
  if (!top) return fmt::format("{} holds no cube", CellText(cell));
  if (!IsStorableName(name))
    return fmt::format("\"{}\" is no group name: 1 to {} letters, digits, spaces, - or _", name, kMostNameLength);
  Record();
  const std::string old = state_.cubes[*top].group;
  state_.cubes[*top].group = name;
  // A finishing point keeps its task: its new group takes the old one's place in the batches.
  if (state_.cubes[*top].kind == CubeType::FinishingPoint)
    for (Batch& batch : state_.batches)
      if (std::find(batch.groups.begin(), batch.groups.end(), old) != batch.groups.end() &&
          std::find(batch.groups.begin(), batch.groups.end(), name) == batch.groups.end())
        batch.groups.push_back(name);
  DropGroupFromBatchesIfGone(old);
  return std::nullopt;
}

std::optional<std::string> LevelDraft::Resize(int32_t stageSize) {
  if (stageSize < kMinStageSize || stageSize > kMaxStageSize)
    return fmt::format("a stage is {} to {} cells a side", kMinStageSize, kMaxStageSize);
  if (stageSize == state_.stageSize) return fmt::format("the stage is already {} cells a side", stageSize);
  // Cubes that a smaller stage leaves outside are kept, so enlarging it again brings them back;
  // until then SaveFaults lists them.
  Record();
  state_.stageSize = stageSize;
  return std::nullopt;
}

std::optional<std::string> LevelDraft::AddToBatch(size_t batch, const std::string& group) {
  // Batches count from 0 here and from 1 in the messages. An index equal to the number of batches
  // is allowed and appends a new one.
  if (batch > state_.batches.size()) return fmt::format("there is no batch {}", batch + 1);
  const auto groups = GroupOrder();
  if (std::find(groups.begin(), groups.end(), group) == groups.end())
    return fmt::format("the level has no group \"{}\"", group);
  if (batch < state_.batches.size()) {
    const auto& names = state_.batches[batch].groups;
    if (std::find(names.begin(), names.end(), group) != names.end())
      return fmt::format("batch {} already names \"{}\"", batch + 1, group);
  }
  Record();
  if (batch == state_.batches.size()) state_.batches.emplace_back();
  state_.batches[batch].groups.push_back(group);
  return std::nullopt;
}

std::optional<std::string> LevelDraft::RemoveFromBatch(size_t batch, const std::string& group) {
  if (batch >= state_.batches.size()) return fmt::format("there is no batch {}", batch + 1);
  const auto& names = state_.batches[batch].groups;
  if (std::find(names.begin(), names.end(), group) == names.end())
    return fmt::format("batch {} does not name \"{}\"", batch + 1, group);
  Record();
  std::erase(state_.batches[batch].groups, group);
  // Erasing the emptied batch moves the later ones down by one, so a caller's batch numbers may be
  // out of date afterwards.
  if (state_.batches[batch].groups.empty() && state_.batches[batch].events.empty())
    state_.batches.erase(state_.batches.begin() + static_cast<std::ptrdiff_t>(batch));
  return std::nullopt;
}

// Repeated calls walk a group through the batches: from none into the first, then on to the next,
// into a new one after the last if it leaves others behind, and out again once it is alone in the
// last.
std::optional<std::string> LevelDraft::MoveToNextBatch(glm::ivec3 cell) {
  const std::optional<size_t> top = TopAt(cell);
  if (!top) return fmt::format("{} holds no cube", CellText(cell));
  const std::string group = state_.cubes[*top].group;
  std::vector<Batch>& batches = state_.batches;
  auto names = [&group](const Batch& batch) {
    return std::find(batch.groups.begin(), batch.groups.end(), group) != batch.groups.end();
  };
  // Searched from the back, so no later batch names the group and adding it to the next one cannot
  // make a duplicate. The iterator stays valid over Record, which copies the state without
  // changing it.
  const auto last = std::find_if(batches.rbegin(), batches.rend(), names);
  Record();
  if (last == batches.rend()) {
    if (batches.empty()) batches.emplace_back();
    batches.front().groups.push_back(group);
    return std::nullopt;
  }
  // The distance to rend is the index plus one: found at index 1 of three batches, it gives 2.
  size_t next = static_cast<size_t>(batches.rend() - last);  // the batch after its last
  Batch& from = batches[next - 1];
  std::erase(from.groups, group);
  if (from.groups.empty() && from.events.empty()) {
    batches.erase(batches.begin() + static_cast<std::ptrdiff_t>(next - 1));
    // Alone in the last batch: out of the batches.
    if (next - 1 == batches.size()) return std::nullopt;
    // The following batch has slid into the erased one's place. Emptying batch 1 of three turns
    // the old batch 2 into batch 1, so next goes from 2 to 1.
    --next;
  }
  if (next == batches.size()) batches.emplace_back();
  batches[next].groups.push_back(group);
  return std::nullopt;
}

std::optional<std::string> LevelDraft::SetCountdown(int32_t seconds) {
  if (seconds < 0 || seconds > kMostCountdown) return fmt::format("a countdown is 0 (none) to {} seconds", kMostCountdown);
  // Refusing an unchanged value keeps an undo step without effect out of the history.
  if (seconds == state_.countdown) return fmt::format("the countdown is already {} seconds", seconds);
  Record();
  state_.countdown = seconds;
  return std::nullopt;
}

std::optional<std::string> LevelDraft::SetRandomCubes(RandomCubes random) {
  if (random.everyMoves < 0 || random.everyMoves > kMostRandomEvery)
    return fmt::format("random cubes come every 1 to {} moves (0: none)", kMostRandomEvery);
  // Kinds are required only while random cubes are on; with 0 moves any choice passes.
  if (random.everyMoves > 0 && std::none_of(random.kinds.begin(), random.kinds.end(), [](bool on) { return on; }))
    return "random cubes need at least one kind";
  if (random == state_.random) return "the random cubes are already so";
  Record();
  state_.random = random;
  return std::nullopt;
}

const LevelDraft::Description& LevelDraft::description(Language language) const {
  const auto i = static_cast<size_t>(language);
  // A value outside the languages reads the first description; a negative one becomes a huge
  // size_t and ends there too.
  return state_.descriptions[i < state_.descriptions.size() ? i : 0];
}

// Writes the form ParseDescription reads: the title "Bridge" with the sentence "Go up." becomes ":
// Bridge", a line break, then "Go up."
std::string LevelDraft::DescriptionText(Language language) const {
  const Description& d = description(language);
  return ": " + d.title + "\n" + d.sentence;
}

std::optional<std::string> LevelDraft::SetDescription(Language language, const std::string& title,
                                                      const std::string& sentence) {
  if (!IsDeclared(language)) return "there is no such language";
  // Counted in bytes, not letters, so text with multi-byte characters reaches the limit sooner.
  if (title.size() + sentence.size() > kMostDescriptionBytes)
    return fmt::format("a description holds at most {} bytes", kMostDescriptionBytes);
  // The first line break divides title from sentence in the stored text, so one inside the title
  // would move words into the sentence.
  if (title.find('\n') != std::string::npos || sentence.find('\n') != std::string::npos)
    return "a title and a sentence are one line each";
  Record();
  state_.descriptions[static_cast<size_t>(language)] = {title, sentence};
  return std::nullopt;
}

std::optional<std::string> LevelDraft::SetTargets(StarTargets targets) {
  if (targets.time < 0.0f || targets.steps < 0.0f) return "star targets are 0 (none) or more";
  Record();
  state_.targets = targets;
  return std::nullopt;
}

// Checks in three stages, each run only if the ones before found nothing, so that one mistake is
// not reported again in other words. The draft's own checks come first because they can name the
// cell and say what to do. An empty list means the level can be saved.
std::vector<std::string> LevelDraft::SaveFaults() const {
  std::vector<std::string> faults;
  if (std::none_of(state_.cubes.begin(), state_.cubes.end(), [](const Cube& c) { return IsGold(c.kind); }))
    faults.push_back("the level has no gold cube to move");
  for (const Cube& cube : state_.cubes) {
    if (!InStage(cube.cell))
      faults.push_back(fmt::format("the {} at {} is outside the stage of size {}", ToString(cube.kind),
                                   CellText(cube.cell), state_.stageSize));
    if (cube.kind == CubeType::Portal &&
        std::none_of(state_.cubes.begin(), state_.cubes.end(), [&](const Cube& c) {
          // Flipping the last bit gives the twin: 4 looks for 5 and 5 for 4. Both belong to pair 4
          // / 2 + 1 = 3 in the message.
          return c.kind == CubeType::Portal && c.portalIndex == (cube.portalIndex ^ 1);
        }))
      faults.push_back(fmt::format("the portal at {} (pair {}) has no twin: place another portal",
                                   CellText(cube.cell), cube.portalIndex / 2 + 1));
  }
  const DataFile level = ToLevel();
  if (faults.empty())
    for (std::string& fault : LevelFaults(level)) faults.push_back(std::move(fault));
  if (faults.empty()) {
    // The task is examined only when CheckLevel has no fault to report, so at most one line comes
    // from this stage.
    if (auto fault = CheckLevel(level)) faults.push_back(*fault);
    else if (auto task = TaskFault(level)) faults.push_back(*task);
  }
  return faults;
}
