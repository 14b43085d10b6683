#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "data/ProgressRecords.h"

// A level being made: its cubes, tasks, events and descriptions as the author sees them, turned
// into level records (ToLevel) only when it is tested or saved. Every edit either changes the draft
// and can be taken back (Undo, then Redo), or changes nothing and says why.
//
// Tasks are kept as the author thinks of them: an ordered list of batches, each naming groups. A
// named group of finishing points must have all its points reached; a named group of other cubes
// must be gone from the cells where it starts. The cells follow the group's cubes, so moving or
// removing a cube never leaves a task pointing at an empty cell.
class LevelDraft {
 public:
  struct Cube {
    glm::ivec3 cell{0};
    CubeType kind = CubeType::Gold;
    std::string group;
    int32_t limit = 0;                          // moves left, for a limited gold cube
    CubeDirection direction = CubeDirection::UP;  // what portals and laser traps act along
    int32_t portalIndex = 0;                    // 0-9 for a portal, paired with index ^ 1
    bool operator==(const Cube&) const = default;
  };
  struct Batch {
    std::vector<std::string> groups;
    std::vector<EventData> events;  // kept from an opened level; not edited here
  };
  // Cubes placed on the level every so many counted moves, of the enabled kinds.
  struct RandomCubes {
    int32_t everyMoves = 0;  // 0: none
    std::array<bool, 7> kinds{};  // by RandomCubeType
    bool operator==(const RandomCubes&) const = default;
  };

  static constexpr int32_t kDefaultStageSize = 4;
  static constexpr int32_t kDefaultLimit = 3;
  static constexpr size_t kMostUndoSteps = 500;
  static constexpr size_t kMostDescriptionBytes = 400;

  // An empty stage of `stageSize` cells a side (kMinStageSize..kMaxStageSize, else the default).
  explicit LevelDraft(int32_t stageSize = kDefaultStageSize);
  // A copy of a level that reads: its cubes, groups, batches, countdown and random cubes, and the
  // description records by language (": title", then the sentence; empty for none). Nothing of the
  // draft points into `level` afterwards, and there is nothing to undo.
  static LevelDraft FromLevel(const DataFile& level, const std::array<std::string, 3>& descriptions = {});

  // The records of the level as it stands; `ReadLevelFile(WriteLevelFile(ToLevel()))` gives them back.
  DataFile ToLevel() const;

  // ---- Edits: none on failure (the reason is returned), one undo step on success ----

  // Places a cube of `kind` in the cell, in the group the kind goes to (GroupFor). A cell takes one
  // cube, or a finishing point or fire source and one cube of another kind. A portal takes the
  // lowest free index, so two portals placed one after the other are twins; a limited gold cube
  // starts with kDefaultLimit moves; a finishing point joins the batches (the last one) with its
  // group when no batch names that group yet.
  std::optional<std::string> Place(glm::ivec3 cell, CubeType kind);
  // Removes the cube on top in the cell (the resting one before a finishing point or fire source).
  // A group that loses its last cube leaves the batches.
  std::optional<std::string> Remove(glm::ivec3 cell);
  // Turns the cube on top to the next direction (portals and laser traps act along it).
  std::optional<std::string> Turn(glm::ivec3 cell);
  // Sets the moves of the limited gold cube in the cell, 1..99.
  std::optional<std::string> SetLimit(glm::ivec3 cell, int32_t moves);
  // Moves the cube on top in the cell into the group `name` (made if new; a storable name).
  std::optional<std::string> SetGroup(glm::ivec3 cell, const std::string& name);
  // A new stage size; cubes left outside stop the level from being saved until moved or removed.
  std::optional<std::string> Resize(int32_t stageSize);
  // Adds `group` to batch `batch` (0-based; batch == batchCount() appends a new batch).
  std::optional<std::string> AddToBatch(size_t batch, const std::string& group);
  // Takes `group` out of batch `batch`; a batch left empty goes.
  std::optional<std::string> RemoveFromBatch(size_t batch, const std::string& group);
  // Moves the group of the cube on top in the cell on through the batches, as one edit: a group in
  // no batch joins the first; from its last batch it goes to the next, or to a new one after the
  // last unless it stands there alone, in which case it leaves the batches. A batch left empty goes.
  std::optional<std::string> MoveToNextBatch(glm::ivec3 cell);
  // Seconds to win in; 0 for no countdown.
  std::optional<std::string> SetCountdown(int32_t seconds);
  std::optional<std::string> SetRandomCubes(RandomCubes random);
  // The title and sentence shown on the level map, per language.
  std::optional<std::string> SetDescription(Language language, const std::string& title, const std::string& sentence);
  // The time (seconds) and steps asked for the second and third stars; 0 asks nothing.
  std::optional<std::string> SetTargets(StarTargets targets);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // False when there is nothing to take back (or to do again).
  bool Undo();
  bool Redo();

  // ---- The draft as it stands ----

  int32_t stageSize() const { return state_.stageSize; }
  const std::vector<Cube>& cubes() const { return state_.cubes; }
  const std::vector<Batch>& batches() const { return state_.batches; }
  int32_t countdown() const { return state_.countdown; }
  const RandomCubes& randomCubes() const { return state_.random; }
  const StarTargets& targets() const { return state_.targets; }
  struct Description {
    std::string title;
    std::string sentence;
    bool operator==(const Description&) const = default;
  };
  const Description& description(Language language) const;
  // The description record of a language: ": title", then the sentence.
  std::string DescriptionText(Language language) const;
  // The cube on top in the cell, or null.
  const Cube* TopCubeAt(glm::ivec3 cell) const;
  // The group a newly placed cube of `kind` joins: finishing points "Goal", gold cubes "Gold", the
  // others their kind's name.
  static std::string GroupFor(CubeType kind);

  // Why the level cannot be saved, one line each; none for a level that can be. The level's own
  // checks (those the reader and the validator apply) and, before them, what an author most often
  // misses: no gold cube to move, a portal without its twin, a cube outside the stage.
  std::vector<std::string> SaveFaults() const;

 private:
  struct State {
    int32_t stageSize = kDefaultStageSize;
    std::vector<Cube> cubes;  // in placing order; groups are listed in the order first used
    std::vector<Batch> batches;
    int32_t countdown = 0;
    RandomCubes random;
    std::array<Description, 3> descriptions{};
    StarTargets targets;
  };

  // Keeps the state before an edit for Undo; a new edit forgets what could be redone.
  void Record();
  bool InStage(glm::ivec3 cell) const;
  // Indices of the cubes in the cell: the passable one (finishing point, fire source) and the other.
  std::optional<size_t> RestingAt(glm::ivec3 cell) const;
  std::optional<size_t> PassableAt(glm::ivec3 cell) const;
  std::optional<size_t> TopAt(glm::ivec3 cell) const;
  void DropGroupFromBatchesIfGone(const std::string& group);
  std::vector<std::string> GroupOrder() const;

  State state_;
  std::vector<State> undo_;
  std::vector<State> redo_;
};

// A name a group or level can carry into a file and a menu: 1-32 letters, digits, spaces, "-" or
// "_", not starting with a space.
bool IsStorableName(const std::string& name);
