#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "data/OccupancyGrid.h"
#include "events/EventManager.h"
#include "platform/Object.h"

class Cube;

// The state of play of a board at one moment, taken from the live scene and put back into it: the
// cubes (kind, record, place, counters and flags), the live grid, the step count, the selection and
// the cursor, the batch in progress with its loops and cell bindings, the random generator and the
// level clock. Putting it back reuses the cube objects still alive, gives a cube that changed kind
// its old look again, remakes cubes that were destroyed and removes cubes made since.
// The rules' fire, water and dissolving effects still to land are carried and started again with the
// time they had left; other timed effects under way (motions, punches) are stopped.
class SceneSnapshot {
 public:
  struct CubeState {
    engine::Handle<Cube> object;  // the cube it was taken from; a restore that remakes it points here anew
    bool madeInPlay = false;      // under "Cubes(Clone)" rather than its group
    glm::vec3 position{0.0f};
    CubeType cubeType = CubeType::Gold;
    CubeType originType = CubeType::Gold;
    CubeData cubeData;
    int32_t portalIndex = 0;
    bool isEvent = false;
    bool isAnimation = false;
    int32_t moveNum = 0;
    std::string label;  // the limited-move count shown
    bool labelShown = false;
  };

  struct TaskState {
    std::shared_ptr<BatchData> proceedingBatch;
    std::vector<TimelineData> taskStack;
    int32_t currentLayer = 0;
    int32_t lastPopIndex = 0;
    int32_t cleanCount = 0;
    bool isProceeding = false;
    bool isGameEnd = false;
    int32_t tempCount = 0;
    float timer = 0.0f;
    std::vector<int32_t> targets;  // per cell condition of the flow, in flow order: a cube index or -1
  };

  // A fire, water or dissolving effect of the rules that had yet to land.
  struct EffectState {
    EventManager::PendingEffect::Kind kind = EventManager::PendingEffect::Kind::FireSpread;
    int32_t cube = -1;  // index into cubes(); -1 for none
    glm::vec3 source{0.0f};
    float secondsLeft = 0.0f;
  };

  // What the scene shows now; none without a board (no level store, board or controller).
  static std::optional<SceneSnapshot> Capture();

  // Puts the state back. The level clock stays as it runs unless `withClock`.
  // False when there is no board to put it into.
  bool Restore(bool withClock);

  const std::vector<CubeState>& cubes() const { return cubes_; }
  const TaskState& tasks() const { return tasks_; }
  int32_t stepCount() const { return stepCount_; }
  glm::vec3 cursor() const { return cursor_; }
  // Index into cubes(); -1 for none.
  int32_t selected() const { return selected_; }

  // The board as a level of its own: the cubes in their groups where they stand now, with the
  // counts they have left; the flow and portals as in `level`; and, as its saved play, the flags,
  // cell bindings, grid, flow position, counts, clock, cursor, selection and random generator, so
  // that the level plays on as this board would.
  DataFile ToLevel(const DataFile& level) const;

  // Takes a saved play (see ToLevel) over this board, the one its level starts with, whose cubes
  // stand in the level's order; Restore(true) then puts it in play. False, changing nothing, when
  // the level store or its flow is not the saved level's.
  bool TakeSavedPlay(const SavedPlay& play);

 private:
  // Cubes named by their place in the saved level's cube lists.
  SavedPlay SavedPlayOf(const std::vector<int32_t>& placeInFile) const;
  Cube* LiveCube(CubeState& state) const;
  Cube* RemakeCube(CubeState& state) const;
  void PutBack(CubeState& state, Cube& cube) const;
  int32_t IndexOf(const Cube* cube) const;
  Cube* CubeOf(int32_t index) const;
  void RestoreTasks(bool withClock) const;
  void RestoreController() const;
  void RestoreEffects() const;

  std::vector<CubeState> cubes_;
  TaskState tasks_;
  OccupancyGrid grid_;  // the live grid, as the board value holds it
  int32_t stepCount_ = 0;
  bool playerCanMove = true;
  glm::vec3 cursor_{0.0f};
  int32_t selected_ = -1;
  int32_t hover_ = -1;
  std::shared_ptr<CubeGroup> selectedGroup_;
  std::vector<int32_t> woodCubes_;
  std::vector<int32_t> waterCubes_;
  std::vector<EffectState> effects_;
  // Shared and never changed: a generator is kilobytes to seed or copy, and boards are taken and
  // moved about at every push.
  std::shared_ptr<const std::mt19937> random_;
};
