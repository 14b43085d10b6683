#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/LevelRecords.h"
#include "mechanics/BoardState.h"

// What stays fixed while a level is played: its stage, groups, portals, task flow and events, and
// the permissions of each cube kind. Read once; every BoardState of the level is played against it.
struct LevelRules {
  struct KindRules {
    bool canMove = false;
    bool canRemoved = false;
  };
  // A cell condition, its cube bound when the level starts (-1: there was none).
  struct Condition {
    bool isHitbox = false;
    bool isEventTriggered = false;
    int8_t target = -1;
  };
  struct Content {
    bool groupCounts = true;  // false: the batch passes here whatever the conditions
    std::vector<Condition> conditions;
  };
  struct Clean {
    int32_t inputFieldNum = 0;
    std::vector<int32_t> arrayNum;
  };
  struct Batch {
    std::vector<Content> contents;
    std::vector<Clean> cleans;
    bool hasEvents = false;
  };

  int32_t extent = 0;
  std::vector<std::string> groups;  // by index; a name given twice resolves to its first group
  std::vector<CubeData> records;    // the level's cubes in file order
  std::array<glm::ivec3, 10> portalCells{};
  std::vector<int8_t> portals;  // the cubes that are portals (no kind change makes or unmakes one)
  bool firesPossible = false;   // a fire source stands on the stage or may be dropped on it
  bool firesDropped = false;    // fire sources may be dropped on the stage
  std::vector<int8_t> fireSources;  // the level's own
  std::array<KindRules, 17> kinds{};
  std::vector<Batch> batches;  // start, the middle ones, end
  bool hasCountDown = false;
  int32_t countDownNum = 0;
  bool hasMoveRandom = false;
  int32_t moveRandomStep = 0;
  std::vector<int32_t> randomKinds;  // RandomCubeType values
  // What the guide has to say, which decides what its idle and angry lines take from the random
  // source: fixed lines take nothing, random ones a draw for the mood (when none is given) and one for
  // the line; a mood without lines stays silent, and the idle guide tries again the next frame.
  struct Guide {
    enum class Lines { Fixed, Random, Tutorial };
    Lines lines = Lines::Fixed;
    int32_t fixedLines = 1;
    std::array<int32_t, 3> moodLines{};  // happy, normal, angry
  };
  Guide guide;
  std::optional<SavedPlay> saved;  // a level saved from a board in play goes on from there

  // The kind permissions are those of the packed kind definitions; none with the reason in `error`
  // when the level has more cubes than a board holds or a cube outside its stage.
  static std::optional<LevelRules> Read(const DataFile& file, std::string& error);
};

// What a rule caused, for the views to play: the board itself already holds the outcome.
struct PlayEvent {
  enum class Kind : uint8_t {
    Picked, Dropped, CannotMove, CursorMoved, PushStarted, Slid, PairSlid, Stopped, Teleported, PortalShut,
    KindChanged, Burnt, Washed, Dissolving, Destroyed, FinishingPointReached, StepCounted, CountShown, LaserHit,
    RandomCube, BatchPassed, Won, Lost
  };
  Kind kind;
  int8_t cube = -1;
  Cell8 cell;
  CubeType type = CubeType::Gold;
};
using PlayEvents = std::vector<PlayEvent>;

// The rules of play as steps over a BoardState. Each takes the state by reference, changes it as the
// game does in the same order, and appends what it caused to `events` (which may be null).
namespace board_rules {

inline constexpr float kTickSeconds = 0.075f;

// The board as the level starts: its cubes from the records, the flow at its start batch (passed
// at once when it has no cube conditions), the clock at 0, and the random source seeded with `seed`
// less the draws that turning the soil, obstacle and grime bodies took.
// A level saved from a board in play then plays a frame of `dt` and takes the saved play, as the game
// does.
BoardState StartingBoard(const LevelRules& level, uint32_t seed, float dt = 1.0f / 60.0f);

// A directional input: a cursor step without a cube held, a push with one.
void MoveToNext(BoardState& s, const LevelRules& level, glm::ivec3 d, PlayEvents* events);
// Picks the cube under the cursor up, or drops the one held.
void SelectCube(BoardState& s, const LevelRules& level, PlayEvents* events);
// One frame of dt seconds: the push's tick when due, the clock, the batch judged, the lasers and
// portals, the effects due, the paired slide and what the cursor and portal exits touch.
void Frame(BoardState& s, const LevelRules& level, float dt, PlayEvents* events);

// A push is under way.
inline bool Pushing(const BoardState& s) { return s.staticPredict; }
// A push is under way and can go on: an ended level that put the board away ends it where it stood.
inline bool PushGoesOn(const BoardState& s) { return s.staticPredict && !(s.isGameEnd && s.batch < 0); }
// Nothing moves and no effect is still to land.
bool AtRest(const BoardState& s);
// Some cube still shows the bump of its stop.
bool Bumping(const BoardState& s);

}  // namespace board_rules
