/*
 * Plays the cube board's rules frame by frame on a BoardState. LevelRules::Read makes rules from a
 * level file, StartingBoard builds the board, MoveToNext and SelectCube take inputs and Frame
 * moves time on. Prediction plans a push whole, as a list of steps and events per cube; Tick then
 * walks the lists until CheckPushEnd returns control. Dead cubes stay in s.cubes, so an index into
 * it keeps naming the same cube. A change that beams, portals or the cursor must notice has to
 * raise stir or cursorStir, or set moved, since later frames skip the work when these stand still.
 */
#include "mechanics/BoardRules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <sstream>

#include "data/CubePrototypes.h"

namespace board_rules {
namespace {

using glm::ivec3;
using Events = PlayEvents;

// Clock comparisons allow this much slack, because times built up by adding dt rarely meet a due
// time exactly; without it an effect could land a frame late.
constexpr double kTimeEpsilon = 1e-5;
constexpr float kStepSeconds = 0.02f;
constexpr float kFireDelay = 0.1f;
constexpr float kWaterDelay = 0.2f;
constexpr float kObstacleDissolveSeconds = 4.0f;
constexpr float kGrimeDissolveSeconds = 3.75f;
constexpr float kEndSeconds = 0.5f;
constexpr float kIdleLineSeconds = 15.0f;
// The bumps a stop plays: a side cube's scale (delay, time), the selected cube's position.
constexpr float kSideBumpSeconds = 0.05f + 2.6f;
constexpr float kSelectedBumpSeconds = 0.075f + 0.5f;

void Emit(Events* events, PlayEvent::Kind kind, int cube, ivec3 cell = ivec3(0), CubeType type = CubeType::Gold) {
  // A null list means nobody listens, as when StartingBoard plays the opening; the rules must
  // change the board the same way with or without it.
  if (events) events->push_back({kind, static_cast<int8_t>(cube), Cell8(cell), type});
}

ivec3 DirectionOf(CubeDirection d) {
  static constexpr int8_t kVectors[6][3] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
  // The enum's number picks the row, so the rows must stay in the enum's order. A number of 6 or
  // more gives the zero vector, and with it a portal's exit is its own cell and a laser meets
  // nothing.
  const auto i = static_cast<size_t>(d);
  return i < 6 ? ivec3(kVectors[i][0], kVectors[i][1], kVectors[i][2]) : ivec3(0);
}

// The frames a slide of `seconds` takes: it starts moving the frame after it is made and ends in the
// first frame in which its time has gathered.
int FramesFor(float seconds, float dt) {
  // Taking the epsilon off first keeps an exact fit from rounding up: 0.02 s at a dt of 0.02 gives
  // 0.9995 and so one frame, while at 1/60 it gives about 1.2 and so two.
  const double frames = std::ceil((static_cast<double>(seconds) - kTimeEpsilon) / static_cast<double>(dt));
  return std::max(1, static_cast<int>(frames));
}

// ---- Cell queries ----

// The cube in a cell: a finishing point first, else the youngest cube there.
int CubeAt(const BoardState& s, ivec3 cell) {
  int found = -1;
  for (size_t i = 0; i < s.cubes.size(); ++i) {
    const CubeState& c = s.cubes[i];
    if (!c.alive || c.cell.vec() != cell) continue;
    if (c.kind == CubeType::FinishingPoint) return static_cast<int>(i);
    found = static_cast<int>(i);
  }
  return found;
}

// Differs from CubeAt in both ties: finishing points are passed over, and of several cubes the
// lowest index, so the oldest, is given.
int RestingCubeAt(const BoardState& s, ivec3 cell) {
  for (size_t i = 0; i < s.cubes.size(); ++i) {
    const CubeState& c = s.cubes[i];
    if (c.alive && c.cell.vec() == cell && c.kind != CubeType::FinishingPoint) return static_cast<int>(i);
  }
  return -1;
}

// Fire sources never move nor change kind: the level's own are all there are, unless fire sources
// may be dropped.
bool ContainFireNew(const BoardState& s, const LevelRules& level, ivec3 cell) {
  if (!level.firesPossible) return false;
  // Dropped fire sources get indexes that the level's list does not hold, so the whole board has
  // to be searched; otherwise the short list is enough.
  if (level.firesDropped) {
    for (const CubeState& c : s.cubes)
      if (c.alive && c.cell.vec() == cell && c.kind == CubeType::FireNew) return true;
    return false;
  }
  for (int8_t k : level.fireSources) {
    const CubeState& c = s.cubes[static_cast<size_t>(k)];
    if (c.alive && c.cell.vec() == cell) return true;
  }
  return false;
}

// Answers false for -1 and for an index past the end, so unset fields such as selected, hover or
// tweenCube can be passed as they are.
bool Alive(const BoardState& s, int i) { return i >= 0 && static_cast<size_t>(i) < s.cubes.size() && s.cubes[static_cast<size_t>(i)].alive; }

// The cell a cube's position truncates to: half-way through a slide toward higher coordinates it is
// still the cell left.
ivec3 TruncatedCell(const CubeState& c) {
  // Before a slide starts, slideFrom holds the target, so only a started slide is judged between
  // two cells. The lower coordinate then wins on each axis: a slide from x 3 to 4 gives 3, and so
  // does one from 4 to 3.
  if (c.slideFrames == 0 || !c.slideStarted) return c.cell.vec();
  ivec3 cell = c.cell.vec();
  const ivec3 from = c.slideFrom.vec();
  for (int a = 0; a < 3; ++a)
    if (cell[a] > from[a]) cell[a] = from[a];
  return cell;
}

int OtherPortal(const BoardState& s, const LevelRules& level, int portalIndex) {
  if (portalIndex < 0 || portalIndex >= 10) return -1;
  // Twins sit side by side in the table: 4 leads to 5 and 5 back to 4. The result is whatever cube
  // stands in the twin's cell, so callers have to allow for -1.
  const int twin = portalIndex % 2 == 0 ? portalIndex + 1 : portalIndex - 1;
  return CubeAt(s, level.portalCells[static_cast<size_t>(twin)]);
}

ivec3 ExitOf(const CubeState& portal) { return portal.cell.vec() + DirectionOf(portal.direction); }

bool OutOfRange(const BoardState& s, ivec3 c) { return !s.Contains(c); }

// ---- Cube state helpers ----

void RefreshPriority(CubeState& c) {
  // In DynamicPredict the lower number wins a cell, so gold goes before wood and wood before
  // water. Other kinds keep the priority they had. Portals raise movingPriority during a push, and
  // calling this sets it back.
  int8_t base;
  switch (c.kind) {
    case CubeType::Gold:
    case CubeType::LimitGoldM: base = 1; break;
    case CubeType::WoodNew: base = 2; break;
    case CubeType::WaterNew: base = 3; break;
    default: return;
  }
  c.predictPriority = base;
  c.movingPriority = base;
}

// Empties the plan of the last push. moveNum is left alone, as OnMoveEndCubeEvent clears it when
// the cube stops, and lastDirection keeps its value until a new path sets it.
void ClearMoveState(CubeState& c) {
  c.stepCount = 0;
  c.eventCount = 0;
  c.moveDone = false;
  RefreshPriority(c);
}

void PopStep(CubeState& c) {
  // The caller must make sure that a step is left; with a count of 0 the copy range would run
  // backwards.
  std::copy(c.steps.begin() + 1, c.steps.begin() + c.stepCount, c.steps.begin());
  --c.stepCount;
}

void PopEvent(CubeState& c) {
  std::copy(c.events.begin() + 1, c.events.begin() + c.eventCount, c.events.begin());
  --c.eventCount;
}

void AddStep(CubeState& c, ivec3 step) {
  // A path longer than kMaxPath is cut here silently: further steps are not kept.
  if (c.stepCount < CubeState::kMaxPath) c.steps[c.stepCount++] = Cell8(step);
}

void AddEvent(CubeState& c, CubeType e) {
  if (c.eventCount < CubeState::kMaxPath) c.events[c.eventCount++] = e;
}

// Throws away the rest of the path and leaves one step that goes nowhere. The cube spends the tick
// standing still, and on a later tick, its list now empty, it stops and settles.
void SetOnlyStep(CubeState& c, CubeType event) {
  c.stepCount = 1;
  c.steps[0] = Cell8(ivec3(0));
  c.eventCount = 1;
  c.events[0] = event;
}

void EndDestroy(BoardState& s, int i);

// ---- The random source ----

class Draws {
 public:
  // The board keeps only the seed and the number of draws taken, so the generator is made anew and
  // wound forward to that place. Two Draws alive at once would start from the same place and hand
  // out the same values, so let one go before calling something that makes its own.
  explicit Draws(BoardState& s) : s_(s), generator_(s.random.seed) { generator_.discard(s.random.draws); }
  uint32_t Next() {
    ++s_.random.draws;
    return static_cast<uint32_t>(generator_());
  }
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Draws past the last whole multiple of span are thrown back, as keeping them would favour the
    // low results. For a span of 3 the limit is 4294967295, so just the one top value is drawn
    // again. Rejected draws count too, because Next counts them.
    const uint64_t limit = (uint64_t{1} << 32) / span * span;
    uint64_t draw;
    do draw = Next();
    while (draw >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
  }

 private:
  BoardState& s_;
  std::mt19937 generator_;
};

// A turned soil, obstacle or grime body takes three quarter turns at random.
void SpinDraws(BoardState& s, CubeType kind) {
  if (kind != CubeType::Soil && kind != CubeType::Obastacle && kind != CubeType::Grimy) return;
  // The results are not kept. What matters is that these draws come out of the same sequence as
  // later random cubes, so leaving them out would shift what those draw.
  Draws draws(s);
  for (int k = 0; k < 3; ++k) draws.Range(0, 3);
}

// The guide says a line of the mood (-1: a mood drawn at random); a line said sets its idle timer back.
void GuideSpeaks(BoardState& s, const LevelRules& level, int mood) {
  const LevelRules::Guide& guide = level.guide;
  // With no line to say, it returns before the timer is set back, so an idle guide tries again in
  // the next frame and, in the random case, draws a mood again. The line chosen is not kept, but
  // its draw moves the board's random sequence on.
  switch (guide.lines) {
    case LevelRules::Guide::Lines::Fixed:
      if (guide.fixedLines == 0) return;
      break;
    case LevelRules::Guide::Lines::Tutorial: break;
    case LevelRules::Guide::Lines::Random: {
      Draws draws(s);
      if (mood < 0) mood = draws.Range(0, 3);
      const int32_t lines = guide.moodLines[static_cast<size_t>(mood)];
      if (lines == 0) return;
      draws.Range(0, lines);
      break;
    }
  }
  s.timerMOK = 0.0;
}

// ---- The task flow ----

void CleanEvent(BoardState& s, const LevelRules& level, CubeType kind) {
  if (s.batch < 0) return;
  for (const LevelRules::Clean& clean : level.batches[static_cast<size_t>(s.batch)].cleans)
    for (size_t i = 0; i < clean.arrayNum.size(); ++i) {
      if (clean.arrayNum[i] == 0) continue;
      // The first seven slots are numbered by RandomCubeType and matched through the name the two
      // enums share; from slot 7 on, the slot number is the CubeType itself.
      const bool names = i < 7 ? static_cast<int>(kind) == static_cast<int>(*Parse<CubeType>(
                                                                 ToString(static_cast<RandomCubeType>(i))))
                               : static_cast<size_t>(kind) == i;
      if (names) {
        // One removed cube counts once, even when several events or slots name its kind.
        s.cleanCount += 1;
        return;
      }
    }
}

void StopTask(BoardState& s, bool isWin) {
  // The first ending stands: a later win or loss changes nothing here. The batch stays as it is
  // until endsAt, half a second on, when FullFrame sets it to -1.
  if (s.isGameEnd) return;
  s.isGameEnd = true;
  s.playerCanMove = false;
  s.endsAt = s.time + kEndSeconds;
  s.result = isWin ? BoardState::Result::Won : BoardState::Result::Lost;  // shown once endsAt comes
}

void CheckNextStack(BoardState& s, const LevelRules& level, Events* events);

void DoNextTask(BoardState& s, const LevelRules& level, Events* events) {
  // The list is the start batch, the middle ones and the end batch, so n is the number of middle
  // ones and n + 1 the last index. With three middle batches there are five, and passing index 4
  // wins.
  const int n = static_cast<int>(level.batches.size()) - 2;
  if (s.batch == n + 1) {
    StopTask(s, true);
    Emit(events, PlayEvent::Kind::Won, -1);
    return;
  }
  s.batch = static_cast<int16_t>(s.batch + 1);
  Emit(events, PlayEvent::Kind::BatchPassed, -1);
  s.cleanCount = 0;
  s.isProceeding = true;
  const LevelRules::Batch& batch = level.batches[static_cast<size_t>(s.batch)];
  // A batch with nothing in it is passed at once, through CheckNextStack and back into this
  // function; the recursion ends at the latest with the win after the last batch.
  if (batch.contents.empty() && !batch.hasEvents) CheckNextStack(s, level, events);
}

// The level's files carry no loops, so the next batch is the one after.
void CheckNextStack(BoardState& s, const LevelRules& level, Events* events) { DoNextTask(s, level, events); }

// Without a hitbox the condition asks for the cube to be gone, and a target of -1 counts as gone.
// With one, the cube must be alive and its event flag must equal the wanted value.
bool ConditionHolds(const BoardState& s, const LevelRules::Condition& c) {
  const bool present = Alive(s, c.target);
  if (!c.isHitbox) return !present;
  return present && s.cubes[static_cast<size_t>(c.target)].isEvent == c.isEventTriggered;
}

// Runs only when something has raised isProceeding, such as a stop or a laser hit, and lowers it
// again, so a batch that failed is not judged anew until the flag is raised again.
void CheckProceedingTask(BoardState& s, const LevelRules& level, Events* events) {
  if (!s.isProceeding || s.batch < 0) return;
  const LevelRules::Batch& batch = level.batches[static_cast<size_t>(s.batch)];
  for (const LevelRules::Clean& clean : batch.cleans)
    if (clean.inputFieldNum > s.cleanCount) {
      s.isProceeding = false;
      return;
    }
  bool passed = true;
  for (const LevelRules::Content& content : batch.contents) {
    // A content whose group does not count ends the check: those after it are not looked at, and
    // the batch passes if the earlier ones held.
    if (!content.groupCounts) break;
    if (!std::all_of(content.conditions.begin(), content.conditions.end(),
                     [&](const LevelRules::Condition& c) { return ConditionHolds(s, c); })) {
      passed = false;
      break;
    }
  }
  // Lowered before the flow moves on, because DoNextTask raises it for the new batch; the other
  // way round, that batch would not be judged until something else raised it.
  s.isProceeding = false;
  if (passed) CheckNextStack(s, level, events);
}

// ---- Kinds, removal and the move events ----

void DestroyArrayData(BoardState& s, const LevelRules& level, int i) {
  // Takes the cube off the grid and counts it for the clean events, but leaves it alive;
  // EndDestroy does the rest, at once or, for a dissolving obstacle, four seconds later.
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  s.SetKind(TruncatedCell(c), std::nullopt);
  CleanEvent(s, level, c.kind);
}

// The cube leaves play: the lists that move with the push forget it.
void EndDestroy(BoardState& s, int i) {
  // Only the flag marks the death: the record keeps its cell and kind, which DestroyCube reads
  // afterwards for its event. selected and tweenCube may go on pointing here, so code that uses
  // them asks Alive first.
  ++s.stir;
  s.moved.set(static_cast<size_t>(i));
  s.cubes[static_cast<size_t>(i)].alive = false;
  if (s.hover == i) s.hover = -1;
}

void CheckNullCubeList(BoardState& s) {
  // Each list is walked from the back, so that erasing an entry does not shift those still to be
  // looked at.
  for (auto* list : {&s.woodCubes, &s.waterCubes})
    for (size_t k = list->size(); k-- > 0;)
      if (!Alive(s, (*list)[k])) list->erase_at(k);
}

void DestroyCube(BoardState& s, const LevelRules& level, int i, Events* events) {
  DestroyArrayData(s, level, i);
  EndDestroy(s, i);
  Emit(events, PlayEvent::Kind::Destroyed, i, s.cubes[static_cast<size_t>(i)].cell.vec(),
       s.cubes[static_cast<size_t>(i)].kind);
}

// Turns a cube into another kind in place, keeping its index, cell and path. origin ends up as the
// kind it had before, which is how FireEvent turns a burning cube back. isMoving is true for a
// change in mid-push, when the cube's start cell has been given up and the grid must not be
// written.
void ChangeCubeType(BoardState& s, const LevelRules& level, int i, CubeType changeType, bool isMoving, Events* events) {
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  const CubeType oldKind = c.kind;
  ++s.stir;
  c.portal = -1;
  c.kind = changeType;
  c.origin = changeType;
  c.canMove = level.kinds[static_cast<size_t>(changeType)].canMove;
  c.canRemoved = level.kinds[static_cast<size_t>(changeType)].canRemoved;
  RefreshPriority(c);
  c.origin = oldKind;
  // The record is made again from the count the faces show; a limited gold cube writes it back.
  const int16_t count = c.hasLabel ? c.label : 0;
  if (changeType == CubeType::LimitGoldM) {
    c.label = count;
    c.hasLabel = true;
  }
  if (!isMoving) s.SetKind(TruncatedCell(c), changeType);
  if (oldKind == CubeType::Blockwood || oldKind == CubeType::Grimy) {
    // Wood that appears in the held cube's group joins the push list at once. Groups are compared
    // by name, as several entries may carry the same one.
    if (changeType == CubeType::WoodNew && s.selectedGroup >= 0 && c.group >= 0 &&
        level.groups[static_cast<size_t>(c.group)] == level.groups[static_cast<size_t>(s.selectedGroup)])
      s.woodCubes.push_back(static_cast<int8_t>(i));
    SpinDraws(s, changeType);
  }
  Emit(events, PlayEvent::Kind::KindChanged, i, c.cell.vec(), changeType);
}

void OnMoveCubeEvent(BoardState& s, const LevelRules& level, int i, ivec3 cell, Events* events) {
  const CubeState& c = s.cubes[static_cast<size_t>(i)];
  // Fire is left out so that a burning cube crossing a second source does not get Fire as its
  // origin too; it could then no longer turn back into what it was. Water crosses sources
  // unchanged.
  if (c.kind == CubeType::Fire || c.kind == CubeType::WaterNew) return;
  if (!ContainFireNew(s, level, cell)) return;
  ChangeCubeType(s, level, i, CubeType::Fire, true, events);
}

void StartEffect(BoardState& s, PendingEffect::Kind kind, int cube, ivec3 source, float seconds) {
  s.effects.push_back({kind, static_cast<int8_t>(cube), Cell8(source), s.time + seconds});
}

void WaterEvent(BoardState& s, const LevelRules& level, int i, Events* events) {
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  c.isAnimation = true;
  // The cell is copied before the cube goes. The wash belongs to no living cube, hence the -1
  // below, and reaches the six cells around this one 0.2 s later.
  const ivec3 source = c.cell.vec();
  DestroyCube(s, level, i, events);
  CheckNullCubeList(s);
  StartEffect(s, PendingEffect::Kind::WaterWash, -1, source, kWaterDelay);
}

void FireEvent(BoardState& s, const LevelRules& level, int i, Events* events) {
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  c.isAnimation = true;
  // The cube takes its former kind back as it stops, and its neighbours burn 0.1 s later.
  // isAnimation stays set until then, so fire from another cube passes it by meanwhile, unless it
  // is WoodNew.
  ChangeCubeType(s, level, i, c.origin, false, events);
  StartEffect(s, PendingEffect::Kind::FireSpread, i, s.cubes[static_cast<size_t>(i)].cell.vec(), kFireDelay);
}

void OnMoveUseCubeEvent(BoardState& s, const LevelRules& level, int i, Events* events) {
  switch (s.cubes[static_cast<size_t>(i)].kind) {
    case CubeType::WaterNew: WaterEvent(s, level, i, events); break;
    case CubeType::Fire: FireEvent(s, level, i, events); break;
    default: break;
  }
}

void LimitGoldEvent(BoardState& s, const LevelRules& level, int i, Events* events) {
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  // The count falls by one for a push that moved the cube, and 1 becoming 0 turns it into
  // LimitGoldCM. The test is for exactly 0: a cube without a label, or already at 0, goes to -1
  // and keeps its kind.
  const int left = (c.hasLabel ? c.label : 0) - 1;
  if (left == 0) {
    ChangeCubeType(s, level, i, CubeType::LimitGoldCM, false, events);
    s.cubes[static_cast<size_t>(i)].labelShown = false;
  } else {
    c.label = static_cast<int16_t>(left);
    c.hasLabel = true;
    Emit(events, PlayEvent::Kind::CountShown, i, c.cell.vec());
  }
}

void OnMoveEndCubeEvent(BoardState& s, const LevelRules& level, int i, Events* events) {
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  // Read before the count goes down: a limited cube that has just used its last move is
  // LimitGoldCM afterwards, and its push must still count as a step. The step counts even when the
  // path was empty and the cube stayed where it was.
  const CubeType kind = c.kind;
  if ((kind == CubeType::LimitGoldM || c.origin == CubeType::LimitGoldM) && c.moveNum >= 1)
    LimitGoldEvent(s, level, i, events);
  s.cubes[static_cast<size_t>(i)].moveNum = 0;
  if (kind == CubeType::Gold || kind == CubeType::LimitGoldM) {
    s.stepCount += 1;
    Emit(events, PlayEvent::Kind::StepCounted, i);
  }
  // Asks CheckProceedingTask, later in the same frame, to judge the batch with this cube at rest.
  s.isProceeding = true;
}

void FinishingPointsReached(BoardState& s, ivec3 cell, Events* events) {
  ++s.stir;
  for (size_t k = 0; k < s.cubes.size(); ++k) {
    CubeState& c = s.cubes[k];
    if (c.alive && c.cell.vec() == cell && c.kind == CubeType::FinishingPoint) {
      c.isEvent = true;
      Emit(events, PlayEvent::Kind::FinishingPointReached, static_cast<int>(k), cell);
    }
  }
}

void FreeFinishingPoints(BoardState& s, ivec3 cell) {
  ++s.stir;
  for (CubeState& c : s.cubes)
    if (c.alive && c.cell.vec() == cell && c.kind == CubeType::FinishingPoint) c.isEvent = false;
}

// ---- Fire and water landing ----

std::array<ivec3, 6> Neighbours(ivec3 p) {
  return {ivec3(p.x - 1, p.y, p.z), ivec3(p.x + 1, p.y, p.z), ivec3(p.x, p.y - 1, p.z),
          ivec3(p.x, p.y + 1, p.z), ivec3(p.x, p.y, p.z - 1), ivec3(p.x, p.y, p.z + 1)};
}

void FireExplosive(BoardState& s, const LevelRules& level, ivec3 cell, Events* events) {
  // CubeAt names a finishing point before the cube on it, and finishing points have no case below,
  // so a cube standing on one does not burn.
  const int i = CubeAt(s, cell);
  if (i < 0) return;
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  if (c.isEvent || !c.canRemoved) return;
  // Blockwood keeps isAnimation when it turns into WoodNew, so without this exception wood lit
  // once could not be burnt by the next fire.
  if (c.isAnimation && c.kind != CubeType::WoodNew) return;
  switch (c.kind) {
    case CubeType::Gold:
    case CubeType::LimitGoldM:
      Emit(events, PlayEvent::Kind::Burnt, i, cell, c.kind);
      DestroyCube(s, level, i, events);
      // Control comes back even if a push is still under way; staticPredict then keeps MoveToNext
      // from starting another.
      s.playerCanMove = true;
      break;
    case CubeType::LimitGoldCM:
    case CubeType::Grimy:
      Emit(events, PlayEvent::Kind::Burnt, i, cell, c.kind);
      DestroyCube(s, level, i, events);
      break;
    case CubeType::Obastacle:
      c.isAnimation = true;
      Emit(events, PlayEvent::Kind::Dissolving, i, cell, c.kind);
      // The grid cell is free and the clean counted from now on, while the cube itself lives
      // through the four seconds of its dissolving and is still found by CubeAt and by the beams.
      DestroyArrayData(s, level, i);
      StartEffect(s, PendingEffect::Kind::ObstacleDissolve, i, cell, kObstacleDissolveSeconds);
      break;
    case CubeType::Blockwood:
      c.isAnimation = true;
      ChangeCubeType(s, level, i, CubeType::WoodNew, false, events);
      break;
    case CubeType::WaterNew:
    case CubeType::WoodNew:
      Emit(events, PlayEvent::Kind::Burnt, i, cell, c.kind);
      DestroyCube(s, level, i, events);
      CheckNullCubeList(s);
      break;
    default: break;
  }
}

void WaterWash(BoardState& s, const LevelRules& level, ivec3 cell, Events* events) {
  const int i = CubeAt(s, cell);
  if (i < 0) return;
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  if (c.isEvent || c.isAnimation) return;
  if (c.kind == CubeType::Grimy) {
    c.isAnimation = true;
    Emit(events, PlayEvent::Kind::Washed, i, cell);
    // Worked out before the change, which overwrites origin with Grimy. Grime over another kind
    // gives that kind back; grime that was grime from the start leaves soil.
    const CubeType under = c.origin == CubeType::Grimy ? CubeType::Soil : c.origin;
    ChangeCubeType(s, level, i, under, false, events);
    StartEffect(s, PendingEffect::Kind::GrimeDissolve, i, cell, kGrimeDissolveSeconds);
  } else if (c.kind == CubeType::WaterNew) {
    // Water touched by a wash bursts as well and starts a wash of its own, so a row of water cubes
    // goes off one after another, 0.2 s apart.
    WaterEvent(s, level, i, events);
  }
}

void Land(BoardState& s, const LevelRules& level, const PendingEffect& e, Events* events) {
  switch (e.kind) {
    case PendingEffect::Kind::FireSpread:
      // The cells are those around the place where the effect began, wherever the cube has gone
      // since.
      for (ivec3 cell : Neighbours(e.source.vec())) FireExplosive(s, level, cell, events);
      if (Alive(s, e.cube)) s.cubes[static_cast<size_t>(e.cube)].isAnimation = false;
      break;
    case PendingEffect::Kind::WaterWash:
      for (ivec3 cell : Neighbours(e.source.vec())) WaterWash(s, level, cell, events);
      break;
    case PendingEffect::Kind::ObstacleDissolve:
      // A cube that died in the meantime, to a laser for example, must not be destroyed a second
      // time.
      if (!Alive(s, e.cube)) return;
      s.cubes[static_cast<size_t>(e.cube)].isAnimation = false;
      EndDestroy(s, e.cube);
      Emit(events, PlayEvent::Kind::Destroyed, e.cube, e.source.vec(), CubeType::Obastacle);
      break;
    case PendingEffect::Kind::GrimeDissolve:
      if (Alive(s, e.cube)) s.cubes[static_cast<size_t>(e.cube)].isAnimation = false;
      break;
  }
}

// ---- Path prediction ----

class Prediction {
 public:
  Prediction(BoardState& s, const LevelRules& level) : s_(s), level_(level) {}

  void Predict(int i, ivec3 d) {
    crossed_.clear();
    Path(i, d);
  }

 private:
  CubeState& C(int i) { return s_.cubes[static_cast<size_t>(i)]; }

  // Looks one cell ahead of predictionPos and hands over to the case that fits. Step, PassThrough
  // and EnterPortal move predictionPos and call back here, so the path grows until a case returns
  // without going on. The grid decides what is ahead, which is why it must still show the cubes
  // where they stood before the push.
  void Path(int i, ivec3 d) {
    CubeState& c = C(i);
    const ivec3 p = c.predictionPos.vec() + d;
    if (OutOfRange(s_, p)) {
      // A cube with no room at all still gets the direction, so that its stop plays a bump against
      // the stage's edge.
      if (c.stepCount == 0) c.lastDirection = Cell8(d);
      return;
    }
    const Crossing entry{Cell8(p), Cell8(d)};
    // The same cell in the same direction means a loop through portals. The next test ends the
    // path too when the list of crossings is full.
    if (std::find(crossed_.begin(), crossed_.end(), entry) != crossed_.end()) return;
    if (!crossed_.push_back(entry)) return;
    const std::optional<CubeType> held = s_.KindAt(p);
    if (!held || *held == CubeType::FireNew) {
      Step(i, d, p, CubeType::Gold);
      return;
    }
    const bool water = c.kind == CubeType::WaterNew;
    switch (*held) {
      case CubeType::FinishingPoint:
        if (!water) OntoFinishingPoint(i, d, p);
        return;
      case CubeType::WaterNew: KnockOn(i, d, p); return;
      case CubeType::WoodNew: {
        if (water) return;
        const int other = CubeAt(s_, p);
        // Wood of the same group travels with the push, so the path is planned past it; other wood
        // blocks. Two cubes with no group get the same name from GroupName and so count as one
        // group.
        if (other >= 0 && GroupName(other) == GroupName(i)) PassThrough(i, d, p);
        return;
      }
      default: break;
    }
    // During planning the held cube stands at the cursor and is part of the push, so wood may plan
    // past it.
    if (p == s_.cursor.vec() && c.kind == CubeType::WoodNew) {
      PassThrough(i, d, p);
      return;
    }
    if (*held == CubeType::Portal) {
      EnterPortal(i, d, p);
      return;
    }
    c.lastDirection = Cell8(d);
  }

  const std::string& GroupName(int i) {
    static const std::string kNone;
    const int g = C(i).group;
    return g >= 0 ? level_.groups[static_cast<size_t>(g)] : kNone;
  }

  void OntoFinishingPoint(int i, ivec3 d, ivec3 p) {
    const int point = CubeAt(s_, p);
    // A point nobody has reached is an ordinary step. Past a taken one the path goes on only if
    // the cube resting there is of the same group or is WoodNew of whatever group.
    if (point < 0 || C(point).kind != CubeType::FinishingPoint || !C(point).isEvent) {
      Step(i, d, p, CubeType::FinishingPoint);
      return;
    }
    const int resting = RestingCubeAt(s_, p);
    if (resting < 0) return;
    if (GroupName(resting) != GroupName(i) && C(resting).kind != CubeType::WoodNew) return;
    PassThrough(i, d, p);
  }

  void Step(int i, ivec3 d, ivec3 p, CubeType event) {
    CubeState& c = C(i);
    c.moveNum += 1;
    // Gold as an event stands for a plain step here, whatever the cube's own kind.
    AddStep(c, d);
    AddEvent(c, event);
    c.predictionPos = Cell8(p);
    Path(i, d);
    // Set after the recursion, so the outermost call writes last and the push's first direction
    // remains. PortalStep depends on this: it looks for the first portal in that direction from
    // the cube.
    C(i).lastDirection = Cell8(d);
  }

  void PassThrough(int i, ivec3 d, ivec3 p) {
    CubeState& c = C(i);
    c.predictionPos = Cell8(p);
    // An event without a step leaves the cube one step short for each travelling cube ahead. With
    // the held cube at x 0, its wood at 1 and the stage's edge after 3, the plan has three events
    // but two steps: the wood ends at 3 and the held cube behind it at 2.
    AddEvent(c, CubeType::WoodNew);
    Path(i, d);
    C(i).lastDirection = Cell8(d);
  }

  void KnockOn(int i, ivec3 d, ivec3 p) {
    CubeState& c = C(i);
    // More events than steps means that a travelling cube lies between, and this cube will not be
    // the one to reach the water.
    if (c.stepCount != c.eventCount) return;
    const int w = CubeAt(s_, p);
    if (w < 0) return;
    if (std::find(s_.waterCubes.begin(), s_.waterCubes.end(), w) == s_.waterCubes.end()) {
      s_.waterCubes.push_back(static_cast<int8_t>(w));
      CubeState& water = C(w);
      water.lastDirection = Cell8(d);
      // One empty step for each step of the pusher makes the water wait until it is reached: with
      // two steps to contact it stands for two ticks and leaves on the third.
      for (int k = 0; k < c.stepCount; ++k) {
        AddStep(water, ivec3(0));
        AddEvent(water, CubeType::Gold);
      }
      water.predictionPos = water.cell;
      water.moveDone = false;
      RefreshPriority(water);
      // Water hit by water gets the waiting steps but no path of its own here. Otherwise its path
      // starts with an empty list of crossings, so that cells the pusher has entered do not cut it
      // short, and the pusher's list is put back afterwards.
      if (c.kind != CubeType::WaterNew) {
        const auto saved = crossed_;
        crossed_.clear();
        Path(w, water.lastDirection.vec());
        crossed_ = saved;
      }
    }
    C(i).lastDirection = Cell8(d);
  }

  void EnterPortal(int i, ivec3 d, ivec3 p) {
    const int portal = CubeAt(s_, p);
    // A portal lets a cube in only head-on: one moving towards +x needs a portal that faces -x.
    if (portal >= 0 && -d != DirectionOf(C(portal).direction)) return;  // "Wrong Direction"
    const int twin = portal >= 0 ? OtherPortal(s_, level_, C(portal).portal) : -1;
    const std::optional<ivec3> exit = twin >= 0 ? std::optional(ExitOf(C(twin))) : std::nullopt;
    if (!exit || OutOfRange(s_, *exit)) {
      C(i).lastDirection = Cell8(d);
      return;
    }
    const ivec3 u = DirectionOf(C(twin).direction);
    CubeState& c = C(i);
    c.moveNum += 1;
    // The whole jump is one step: from (1,0,0) to an exit at (5,2,3) it is (4,2,3). What stands at
    // the exit is not asked here; ExitBlocked decides that when the step is made.
    AddStep(c, *exit - c.predictionPos.vec());
    AddEvent(c, CubeType::Portal);
    c.predictionPos = Cell8(*exit);
    Path(i, u);
    C(i).lastDirection = Cell8(d);
  }

  BoardState& s_;
  const LevelRules& level_;
  // Cells entered, with the direction: portals can lead a path round in a circle, and it ends where
  // it would start repeating itself.
  struct Crossing {
    Cell8 cell;
    Cell8 direction;
    bool operator==(const Crossing&) const = default;
  };
  FixedList<Crossing, 4 * CubeState::kMaxPath> crossed_;
};

// In a path through a portal, a step lost to a travelling cube must go from the end, or the jump
// would come too early. Take wood directly ahead, a free cell, the portal, and one free cell
// beyond the exit: events WoodNew, Gold, Portal, Gold with steps x, jump, exit direction. They
// become Gold, Gold, Portal, Wood with steps x, x, jump, so the cube walks up to the portal, jumps
// and stays behind the wood.
void AdjustPortalPath(CubeState& c) {
  if (std::find(c.events.begin(), c.events.begin() + c.eventCount, CubeType::Portal) == c.events.begin() + c.eventCount)
    return;
  size_t f = 1;
  const size_t length = c.eventCount;
  for (size_t i = 0; i < length && c.stepCount > 0; ++i) {
    if (c.events[i] != CubeType::WoodNew || c.events[length - f] == CubeType::WoodNew) continue;
    c.events[i] = CubeType::Gold;
    c.events[length - f] = CubeType::Wood;
    // Moves the steps one place later: the first is doubled and the last falls away, along with
    // the event just marked for removal.
    std::copy_backward(c.steps.begin(), c.steps.begin() + c.stepCount - 1, c.steps.begin() + c.stepCount);
    ++f;
  }
}

// With the marks gone, events[0] belongs to steps[0], which the ticks rely on as they pop both
// together.
void RemoveMarks(CubeState& c) {
  const auto end = std::remove_if(c.events.begin(), c.events.begin() + c.eventCount,
                                  [](CubeType e) { return e == CubeType::WoodNew || e == CubeType::Wood; });
  c.eventCount = static_cast<uint8_t>(end - c.events.begin());
}

// ---- The push ----

void LeaveCell(BoardState& s, const LevelRules& level, ivec3 cell) {
  // A grid cell holds one kind, so a cube standing on a fire source hides it. The source has to
  // reappear when the cube leaves, or the cell would read as empty.
  const bool fireSource = s.KindAt(cell) == CubeType::FireNew || ContainFireNew(s, level, cell);
  s.SetKind(cell, fireSource ? std::optional(CubeType::FireNew) : std::nullopt);
}

void FreeStartCell(BoardState& s, const LevelRules& level, int i) {
  const CubeState& c = s.cubes[static_cast<size_t>(i)];
  const ivec3 cell = c.cell.vec();
  // Under a cube the grid goes on saying FinishingPoint, so there the point's flag is lowered
  // instead, and only if the cube has a step to take. StartPush therefore calls this after the
  // paths are planned.
  if (s.KindAt(cell) == CubeType::FinishingPoint) {
    if (c.stepCount > 0) FreeFinishingPoints(s, cell);
  } else {
    LeaveCell(s, level, cell);
  }
}

// DynamicPredict's claim per cell; a tick claims a few cells of a thousand.
class Claims {
 public:
  // A cell asked for the first time enters with 0, which means unclaimed; the reference lets the
  // caller write its claim in place.
  int16_t& At(size_t cell) {
    for (Claim& claim : claims_)
      if (claim.cell == cell) return claim.priority;
    claims_.push_back({static_cast<uint16_t>(cell), 0});
    return claims_.back().priority;
  }

 private:
  struct Claim {
    uint16_t cell;
    int16_t priority;
  };
  FixedList<Claim, 2 * BoardState::kMaxCubes> claims_;
};

void ClaimNextCell(BoardState& s, const LevelRules& level, Claims& claims, int i, bool reportStep, Events* events) {
  if (s.cubes[static_cast<size_t>(i)].stepCount == 0) return;
  const ivec3 position = s.cubes[static_cast<size_t>(i)].cell.vec();
  const ivec3 t = position + s.cubes[static_cast<size_t>(i)].steps[0].vec();
  // A cube resting on a fire source catches fire before it sets off. Water is passed with
  // reportStep false, as fire does not change it.
  if (reportStep) OnMoveCubeEvent(s, level, i, position, events);
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  if (!s.Contains(t)) {
    SetOnlyStep(c, CubeType::Gold);
    return;
  }
  int16_t& claim = claims.At(s.Index(t));
  // Lower numbers win, and equal ones both pass. A cube that loses gives up the rest of its path
  // and waits where it is.
  if (claim != 0 && claim < c.movingPriority)
    SetOnlyStep(c, CubeType::Gold);
  else
    claim = c.movingPriority;
}

void DynamicPredict(BoardState& s, const LevelRules& level, Events* events) {
  // The claims last over both passes, so that a cube asked early can still lose to one asked
  // later. Water (3) may claim a cell first and wood (2) then take it; in the second pass the
  // water finds the 2 and stays behind. A cube stopped in the first pass claims its own cell in
  // the second, as its step is now zero.
  Claims claims;
  for (int pass = 0; pass < 2; ++pass) {
    if (Alive(s, s.selected)) ClaimNextCell(s, level, claims, s.selected, true, events);
    for (size_t k = 0; k < s.waterCubes.size(); ++k)
      if (Alive(s, s.waterCubes[k])) ClaimNextCell(s, level, claims, s.waterCubes[k], false, events);
    for (size_t k = 0; k < s.woodCubes.size(); ++k)
      if (Alive(s, s.woodCubes[k])) ClaimNextCell(s, level, claims, s.woodCubes[k], true, events);
  }
  s.dynamicPredict = true;
}

void StartPush(BoardState& s, const LevelRules& level, ivec3 d, Events* events) {
  Prediction prediction(s, level);
  s.playerCanMove = false;
  s.moveDoneSum = 0;
  const int selected = s.selected;
  ClearMoveState(s.cubes[static_cast<size_t>(selected)]);
  for (int8_t w : s.woodCubes)
    if (Alive(s, w)) ClearMoveState(s.cubes[static_cast<size_t>(w)]);
  s.cubes[static_cast<size_t>(selected)].predictionPos = s.cubes[static_cast<size_t>(selected)].cell;
  prediction.Predict(selected, d);
  for (size_t k = 0; k < s.woodCubes.size(); ++k) {
    const int w = s.woodCubes[k];
    if (!Alive(s, w)) continue;
    s.cubes[static_cast<size_t>(w)].predictionPos = s.cubes[static_cast<size_t>(w)].cell;
    prediction.Predict(w, d);
  }
  // The start cells are freed only after the paths are planned: Path knows travelling wood, water
  // and the held cube by what the grid shows there, and would otherwise walk through them as empty
  // cells.
  FreeStartCell(s, level, selected);
  for (int8_t w : s.woodCubes)
    if (Alive(s, w)) FreeStartCell(s, level, w);
  for (int8_t w : s.waterCubes)
    if (Alive(s, w)) LeaveCell(s, level, s.cubes[static_cast<size_t>(w)].cell.vec());
  AdjustPortalPath(s.cubes[static_cast<size_t>(selected)]);
  RemoveMarks(s.cubes[static_cast<size_t>(selected)]);
  for (int8_t w : s.woodCubes)
    if (Alive(s, w)) {
      AdjustPortalPath(s.cubes[static_cast<size_t>(w)]);
      RemoveMarks(s.cubes[static_cast<size_t>(w)]);
    }
  s.staticPredict = true;
  s.predictTimer = 0.0f;
  Emit(events, PlayEvent::Kind::PushStarted, selected, s.cubes[static_cast<size_t>(selected)].cell.vec());
  DynamicPredict(s, level, events);
}

bool FinishingPointTaken(const BoardState& s, ivec3 cell) {
  const int i = CubeAt(s, cell);
  return i >= 0 && s.cubes[static_cast<size_t>(i)].kind == CubeType::FinishingPoint && s.cubes[static_cast<size_t>(i)].isEvent;
}

void ConsumeStep(BoardState& s, const LevelRules& level, int i, Events* events) {
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  const ivec3 step = c.steps[0].vec();
  // Step and event leave together to keep the two lists in line. The caller must have made sure
  // that a step is there.
  PopStep(c);
  OnMoveCubeEvent(s, level, i, step + c.cell.vec(), events);
  CubeState& after = s.cubes[static_cast<size_t>(i)];
  if (after.alive && after.eventCount > 0) PopEvent(after);
}

bool ExitBlocked(const BoardState& s, int exit) {
  const CubeState& e = s.cubes[static_cast<size_t>(exit)];
  if (!e.isEvent) return false;
  const int inside = s.portalOccupant[static_cast<size_t>(exit)];
  if (!Alive(s, inside)) return false;
  const CubeState& c = s.cubes[static_cast<size_t>(inside)];
  // An occupant shuts the exit while it has no steps left or is heading back into this portal; one
  // that is moving another way counts as leaving.
  return c.stepCount == 0 || -c.lastDirection.vec() == DirectionOf(e.direction);
}

void PortalStep(BoardState& s, const LevelRules& level, int i, bool withCursor, Events* events) {
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  const ivec3 step = c.steps[0].vec();
  // The portal is looked for in the direction of travel, so lastDirection must still be the one
  // that led here.
  const int portal = CubeAt(s, c.cell.vec() + c.lastDirection.vec());
  const int exit = portal >= 0 && s.cubes[static_cast<size_t>(portal)].kind == CubeType::Portal
                       ? OtherPortal(s, level, s.cubes[static_cast<size_t>(portal)].portal)
                       : -1;
  // Without a twin, or with a blocked one, the jump becomes a standing step and the rest of the
  // path is dropped.
  if (exit < 0) {
    SetOnlyStep(c, CubeType::Portal);
    return;
  }
  if (ExitBlocked(s, exit)) {
    SetOnlyStep(c, CubeType::Portal);
    Emit(events, PlayEvent::Kind::PortalShut, portal, s.cubes[static_cast<size_t>(portal)].cell.vec());
    return;
  }
  ++s.stir;
  s.moved.set(static_cast<size_t>(i));
  // A jump has no slide: the cell changes at once by the whole offset, and the held cube takes the
  // cursor along.
  c.cell = Cell8(c.cell.vec() + step);
  if (withCursor) {
    s.cursor = Cell8(s.cursor.vec() + step);
    ++s.cursorStir;
  }
  // From here the cube travels in the exit's direction, by which the next portal on its path is
  // found.
  c.lastDirection = Cell8(DirectionOf(s.cubes[static_cast<size_t>(exit)].direction));
  // Coming out of portal 4 or 5 adds 30, out of 0 or 1 adds 10. As lower numbers win a cell, a
  // cube that came through a portal gives way to those that did not, until the next push resets
  // its priority.
  c.movingPriority = static_cast<int16_t>(c.movingPriority + (s.cubes[static_cast<size_t>(exit)].portal / 2) * 10 + 10);
  Emit(events, PlayEvent::Kind::Teleported, i, c.cell.vec());
}

void AdvanceOneStep(BoardState& s, const LevelRules& level, int i, bool finishingCheck, float dt, Events* events) {
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  const ivec3 step = c.steps[0].vec();
  const CubeType event = c.eventCount == 0 ? CubeType::Gold : c.events[0];
  const ivec3 cell = c.cell.vec();
  // Another cube already holds the point ahead, so the step is used up without moving.
  if (finishingCheck && event != CubeType::Portal && FinishingPointTaken(s, cell + step)) {
    c.lastDirection = Cell8(step);
  } else if (event == CubeType::Portal) {
    PortalStep(s, level, i, false, events);
  } else if (step != ivec3(0)) {
    // One cell along the step's first axis.
    ivec3 target = cell;
    for (int a = 0; a < 3; ++a)
      if (step[a] != 0) {
        target[a] += step[a] > 0 ? 1 : -1;
        break;
      }
    c.slideFrom = Cell8(target);  // where it is going, taken up when the slide starts
    // sliding counts the cubes with slideFrames above 0, so a slide that replaces one still
    // running must not be counted again; FullFrame ends its search for slides by this number.
    if (c.slideFrames == 0) ++s.sliding;
    c.slideFrames = static_cast<int8_t>(FramesFor(kStepSeconds, dt));
    c.slideStarted = false;
    c.slideFresh = true;
    Emit(events, PlayEvent::Kind::Slid, i, target);
  }
  ConsumeStep(s, level, i, events);
}

void SideCubeStops(BoardState& s, const LevelRules& level, int i, bool water, float dt, Events* events) {
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  const ivec3 cell = TruncatedCell(c);
  // The grid learns the cube's place only now, at the stop. On a finishing point the cell keeps
  // its kind and the point's flag is raised instead.
  if (!water && s.KindAt(cell) == CubeType::FinishingPoint)
    FinishingPointsReached(s, cell, events);
  else
    s.SetKind(cell, c.kind);
  c.predictionPos = c.cell;
  if (c.lastDirection != Cell8()) c.bumpUntil = s.frame + FramesFor(kSideBumpSeconds, dt);
  s.moveDoneSum += 1;
  c.moveDone = true;
  Emit(events, PlayEvent::Kind::Stopped, i, cell);
  OnMoveEndCubeEvent(s, level, i, events);
  if (Alive(s, i)) OnMoveUseCubeEvent(s, level, i, events);
  // The water has burst in the call above and left waterCubes, so CheckPushEnd no longer waits for
  // it; its stop is taken out of the sum to match.
  if (water) s.moveDoneSum -= 1;
}

void SelectedCubeStops(BoardState& s, const LevelRules& level, int i, float dt, Events* events) {
  const ivec3 cell = s.cursor.vec();
  if (s.KindAt(cell) == CubeType::FinishingPoint)
    FinishingPointsReached(s, cell, events);
  else
    s.SetKind(cell, s.cubes[static_cast<size_t>(i)].kind);
  s.cubes[static_cast<size_t>(i)].predictionPos = s.cursor;
  Emit(events, PlayEvent::Kind::Stopped, i, cell);
  // Use comes before end here, the reverse of SideCubeStops: a held gold cube that caught fire
  // turns back into gold first, so that its push is counted as a step.
  OnMoveUseCubeEvent(s, level, i, events);
  if (Alive(s, i)) OnMoveEndCubeEvent(s, level, i, events);
  s.moveDoneSum += 1;
  if (!Alive(s, i)) return;
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  if (c.lastDirection != Cell8()) c.bumpUntil = s.frame + FramesFor(kSelectedBumpSeconds, dt);
  c.moveDone = true;
}

void AdvanceSelectedCube(BoardState& s, const LevelRules& level, int i, float dt, Events* events) {
  CubeState& c = s.cubes[static_cast<size_t>(i)];
  const ivec3 step = c.steps[0].vec();
  const CubeType event = c.eventCount == 0 ? CubeType::Gold : c.events[0];
  const ivec3 position = c.cell.vec();
  if (event != CubeType::Portal && FinishingPointTaken(s, position + step)) {
    c.lastDirection = Cell8(step);
    ConsumeStep(s, level, i, events);
  } else if (event != CubeType::Portal) {
    ivec3 target = position;
    for (int a = 0; a < 3; ++a)
      if (step[a] != 0) {
        target[a] += step[a] > 0 ? 1 : -1;
        break;
      }
    // The step stays on the list until the slide is over, when FullFrame consumes it; consuming it
    // here as well would skip a step. Until then isTweenMoving also keeps MoveAllCubes from
    // ticking.
    s.isTweenMoving = true;
    s.tweenCube = static_cast<int8_t>(i);
    s.tweenTarget = Cell8(target);
    s.tweenFrames = static_cast<int8_t>(FramesFor(kStepSeconds, dt));
    s.tweenStarted = false;
    s.tweenFresh = true;
    Emit(events, PlayEvent::Kind::PairSlid, i, target);
  } else {
    PortalStep(s, level, i, true, events);
    ConsumeStep(s, level, i, events);
  }
}

// One tick of the water or wood cubes moving with the push; a step may change the list, so each turn
// takes the first cube of it not yet visited in this tick.
void AdvanceSideCubes(BoardState& s, const LevelRules& level, bool water, float dt, Events* events) {
  // Marking cubes, not counting positions, gives each one turn even when water bursts and drops
  // out of the list in mid-loop.
  CubeBits visited;
  while (true) {
    const FixedList<int8_t, BoardState::kMaxCubes>& list = water ? s.waterCubes : s.woodCubes;
    int next = -1;
    for (int8_t i : list)
      if (Alive(s, i) && !visited.test(static_cast<size_t>(i))) {
        next = i;
        break;
      }
    if (next < 0) return;
    visited.set(static_cast<size_t>(next));
    CubeState& c = s.cubes[static_cast<size_t>(next)];
    if (c.moveDone) continue;
    if (c.stepCount == 0)
      SideCubeStops(s, level, next, water, dt, events);
    else
      AdvanceOneStep(s, level, next, !water, dt, events);
  }
}

void CheckPushEnd(BoardState& s) {
  const bool selected = Alive(s, s.selected);
  // Each entry on the lists owes one stop, and so does the held cube if it lives: two wood cubes
  // and a held one wait for a sum of 3.
  const auto waitedFor = static_cast<int64_t>(s.woodCubes.size() + s.waterCubes.size()) + (selected ? 1 : 0);
  if (s.moveDoneSum < waitedFor) return;
  if (selected) {
    CubeState& c = s.cubes[static_cast<size_t>(s.selected)];
    c.moveDone = false;
    // A limited cube that used its last move may have become a kind that cannot be moved, so the
    // hold ends with the push.
    if (!c.canMove) {
      s.selected = -1;
      s.selectedGroup = -1;
    }
  }
  for (int8_t w : s.woodCubes)
    if (Alive(s, w)) s.cubes[static_cast<size_t>(w)].moveDone = false;
  s.dynamicPredict = false;
  s.playerCanMove = true;
  s.staticPredict = false;
}

void Tick(BoardState& s, const LevelRules& level, float dt, Events* events) {
  // Claims are settled before anything moves, so the cubes of a tick are judged by the same
  // positions. The end is checked last, once this tick's stops are summed.
  DynamicPredict(s, level, events);
  AdvanceSideCubes(s, level, true, dt, events);
  AdvanceSideCubes(s, level, false, dt, events);
  if (Alive(s, s.selected) && !s.cubes[static_cast<size_t>(s.selected)].moveDone) {
    if (s.cubes[static_cast<size_t>(s.selected)].stepCount == 0)
      SelectedCubeStops(s, level, s.selected, dt, events);
    else
      AdvanceSelectedCube(s, level, s.selected, dt, events);
  }
  CheckPushEnd(s);
}

void MoveAllCubes(BoardState& s, const LevelRules& level, float dt, Events* events) {
  if (s.isTweenMoving && !Alive(s, s.tweenCube)) {
    s.cursor = s.tweenTarget;  // the pair lost its cube: the cursor is put where it was going
    ++s.cursorStir;
    s.isTweenMoving = false;
  }
  if (!s.staticPredict || s.isTweenMoving) return;
  // Time gathers only between the held cube's slides, and what goes over kTickSeconds is dropped,
  // not carried into the next tick. NothingDue repeats this test and must change with it.
  s.predictTimer += dt;
  if (s.predictTimer <= kTickSeconds) return;
  Tick(s, level, dt, events);
  s.predictTimer = 0.0f;
}

// ---- Lasers and portal exits ----

bool StopsBeams(CubeType kind) { return kind == CubeType::Soil || kind == CubeType::Portal || kind == CubeType::LaserTrap; }

void Strike(BoardState& s, const LevelRules& level, int i, Events* events) {
  const CubeType kind = s.cubes[static_cast<size_t>(i)].kind;
  Emit(events, PlayEvent::Kind::LaserHit, i, s.cubes[static_cast<size_t>(i)].cell.vec(), kind);
  DestroyArrayData(s, level, i);
  // Struck water goes the way of water that stops, so it still washes its neighbours; other kinds
  // simply leave play.
  if (kind == CubeType::WaterNew) {
    OnMoveUseCubeEvent(s, level, i, events);
  } else {
    EndDestroy(s, i);
    Emit(events, PlayEvent::Kind::Destroyed, i, s.cubes[static_cast<size_t>(i)].cell.vec(), kind);
  }
  s.isProceeding = true;
  if (kind == CubeType::Gold || kind == CubeType::LimitGoldM)
    s.playerCanMove = true;
  else if (kind == CubeType::WoodNew)
    CheckNullCubeList(s);
}

// The beam strikes the first cube it meets on its line within the stage; of several in one cell, the
// oldest.
void LaserUpdate(BoardState& s, const LevelRules& level, int trap, Events* events) {
  const ivec3 d = DirectionOf(s.cubes[static_cast<size_t>(trap)].direction);
  const ivec3 from = s.cubes[static_cast<size_t>(trap)].cell.vec();
  int nearest = -1;
  int distance = 0;
  for (size_t k = 0; k < s.cubes.size(); ++k) {
    const CubeState& c = s.cubes[k];
    if (!c.alive) continue;
    const ivec3 off = c.cell.vec() - from;
    // along is the distance in cells along the beam, and off must be exactly that many steps of d.
    // From (1,1,1) facing +x, a cube at (4,1,1) has along 3 and is on the line; one at (4,2,1) has
    // 3 too, but its offset is (3,1,0), so it is passed over.
    const int along = off.x * d.x + off.y * d.y + off.z * d.z;
    if (along <= 0 || off != d * along || (nearest >= 0 && along >= distance)) continue;
    nearest = static_cast<int>(k);
    distance = along;
  }
  // Soil, portals and other traps take the beam unharmed and shield what stands behind them.
  if (nearest >= 0 && !StopsBeams(s.cubes[static_cast<size_t>(nearest)].kind)) Strike(s, level, nearest, events);
}

CubeBits Touching(const BoardState& s, ivec3 cell) {
  CubeBits bits;
  for (size_t k = 0; k < s.cubes.size(); ++k)
    if (s.cubes[k].alive && s.cubes[k].cell.vec() == cell) bits.set(k);
  return bits;
}

// The cursor offers the cube it came onto; a cell shared with a finishing point or a fire source
// offers the cube standing there.
void CursorEnters(BoardState& s, int entering) {
  // While a cube is held hover stays as it was, so that SelectCube can see that the two are the
  // same and drop it.
  if (s.selected >= 0 && Alive(s, s.selected)) return;
  for (size_t k = 0; k < s.cubes.size(); ++k) {
    const CubeState& c = s.cubes[k];
    if (c.alive && c.cell == s.cubes[static_cast<size_t>(entering)].cell && c.kind != CubeType::FinishingPoint &&
        c.kind != CubeType::FireNew) {
      s.hover = static_cast<int8_t>(k);
      return;
    }
  }
}

// What the trigger volumes touch at the frame's end: exits first, then enters.
// The living cubes among `bits`.
CubeBits LivingOf(const BoardState& s, const CubeBits& bits) {
  CubeBits living;
  bits.ForEach([&](int k) {
    if (s.cubes[static_cast<size_t>(k)].alive) living.set(static_cast<size_t>(k));
  });
  return living;
}

// What touches a cell now: `was` with the cubes of `watched` looked at again.
CubeBits TouchingNow(const BoardState& s, Cell8 cell, const CubeBits& was, const CubeBits& watched, int except) {
  // Cubes that are not watched keep their old bit untested, so a change of cell that did not set
  // moved would go unseen.
  CubeBits now = was & ~watched;
  watched.ForEach([&](int k) {
    const CubeState& c = s.cubes[static_cast<size_t>(k)];
    if (c.alive && c.cell == cell && k != except) now.set(static_cast<size_t>(k));
  });
  return now;
}

// Only cubes that moved, came or went since the volumes last looked can have entered or left them;
// the cursor's volume looks at every cube when the cursor moved, and every volume does with `full`.
void PhysicsStep(BoardState& s, const LevelRules& level, bool cursorMoved, bool full) {
  const CubeBits every = CubeBits::First(s.cubes.size());
  const CubeBits watched = full ? every : s.moved;
  s.moved = CubeBits();
  const CubeBits cursorNow = TouchingNow(s, s.cursor, s.cursorTouching, full || cursorMoved ? every : watched, -1);
  struct Exit {
    size_t portal;
    CubeBits now;
  };
  FixedList<Exit, 10> exits;  // portals pair up in ten slots
  for (int8_t p : level.portals) {
    const CubeState& portal = s.cubes[static_cast<size_t>(p)];
    if (portal.alive && portal.kind == CubeType::Portal)
      exits.push_back({static_cast<size_t>(p),
                       TouchingNow(s, Cell8(ExitOf(portal)), s.portalTouching[static_cast<size_t>(p)], watched, p)});
  }
  const bool holding = Alive(s, s.selected);
  // Leaving is handled before coming, so that when one cube follows another through a cell the
  // newcomer ends up as hover or occupant and is not wiped by the departure.
  const CubeBits cursorLeft = s.cursorTouching & ~cursorNow;
  const CubeBits cursorCame = cursorNow & ~s.cursorTouching;
  if (!holding && LivingOf(s, cursorLeft).any()) s.hover = -1;
  // A cube that died in the exit does not clear the occupant; code that reads portalOccupant asks
  // Alive.
  for (const Exit& exit : exits)
    if (LivingOf(s, s.portalTouching[exit.portal] & ~exit.now).any()) {
      s.portalOccupant[exit.portal] = -1;
      ++s.stir;
    }
  cursorCame.ForEach([&](int k) { CursorEnters(s, k); });
  for (const Exit& exit : exits) {
    // Of several that came in one frame the highest index is kept, the same choice StartingBoard
    // makes.
    const int came = (exit.now & ~s.portalTouching[exit.portal]).last();
    if (came >= 0) {
      s.portalOccupant[exit.portal] = static_cast<int8_t>(came);
      ++s.stir;
    }
    s.portalTouching[exit.portal] = exit.now;
  }
  s.cursorTouching = cursorNow;
}

// ---- The clock and the level events ----

// Every cell a cube stands in (both while a slide has it between two) or a push in progress will
// still take it through: the live grid lags behind a move, whose sliding cubes have left their cells
// there and not yet taken the ones they will stop in.
bool CellHeld(const BoardState& s, ivec3 cell) {
  for (const CubeState& c : s.cubes) {
    if (!c.alive) continue;
    if (c.cell.vec() == cell) return true;
    // Between two cells: the one left (the fresh slide's cell is where it stands).
    if (c.slideFrames > 0 && c.slideStarted && c.slideFrom.vec() == cell) return true;
  }
  if (s.isTweenMoving && s.tweenStarted && s.tweenFrames > 0 && Alive(s, s.tweenCube) &&
      s.cubes[static_cast<size_t>(s.tweenCube)].slideFrom.vec() == cell)
    return true;
  if (!s.staticPredict) return false;
  for (const auto* list : {&s.waterCubes, &s.woodCubes})
    for (int8_t i : *list) {
      if (!Alive(s, i) || s.cubes[static_cast<size_t>(i)].moveDone) continue;
      // The path walked back from its planned end.
      const CubeState& c = s.cubes[static_cast<size_t>(i)];
      // With three +x steps left and a planned end at x 5, this tests 5, 4, 3 and 2, so that no
      // new cube is dropped in the way.
      ivec3 at = c.predictionPos.vec();
      if (at == cell) return true;
      for (int k = c.stepCount - 1; k >= 0; --k) {
        at -= c.steps[static_cast<size_t>(k)].vec();
        if (at == cell) return true;
      }
    }
  return false;
}

void RandomCube(BoardState& s, const LevelRules& level, Events* events) {
  if (level.randomKinds.empty()) return;
  Draws draws(s);
  const int drawn = level.randomKinds[static_cast<size_t>(draws.Range(0, static_cast<int>(level.randomKinds.size())))];
  const int n = s.extent;
  std::optional<ivec3> cell;
  // There is one try fewer than the stage has cells, 63 on a stage of 4, and cells may repeat, so
  // a crowded board can end up without a new cube though a cell is free.
  for (int64_t draw = 0; draw < int64_t{n} * n * n - 1 && !cell; ++draw) {
    // Drawn one by one into named values, because the language does not fix the order in which a
    // call's arguments are evaluated.
    const int x = draws.Range(0, n);
    const int y = draws.Range(0, n);
    const int z = draws.Range(0, n);
    const ivec3 candidate(x, y, z);
    if (!s.KindAt(candidate) && candidate != s.cursor.vec() && !CellHeld(s, candidate)) cell = candidate;
  }
  if (!cell) return;  // "cannot respawn"
  const std::optional<CubeType> kind = Parse<CubeType>(ToString(static_cast<RandomCubeType>(drawn)));
  // The draws are spent by now, so even a full board moves the random sequence on.
  if (!kind || s.cubes.full()) return;
  CubeState c;
  c.kind = *kind;
  c.origin = *kind;
  c.canMove = level.kinds[static_cast<size_t>(*kind)].canMove;
  c.canRemoved = level.kinds[static_cast<size_t>(*kind)].canRemoved;
  c.cell = Cell8(*cell);
  int8_t group = -1;
  for (size_t g = 0; g < level.groups.size(); ++g)
    if (level.groups[g].empty()) {
      group = static_cast<int8_t>(g);
      break;
    }
  c.group = group;
  RefreshPriority(c);
  s.cubes.push_back(c);
  ++s.stir;
  s.moved.set(s.cubes.size() - 1);
  s.SetKind(*cell, *kind);
  Emit(events, PlayEvent::Kind::RandomCube, static_cast<int>(s.cubes.size()) - 1, *cell, *kind);
}

void MoveRandomEvent(BoardState& s, const LevelRules& level, Events* events) {
  const int steps = s.moveRandomEventStep;
  if (steps < 1 || !s.isMoveRandomEvent) return;
  const int moves = s.stepCount;
  // tempCount is the step count of the last drop. With steps at 3 a cube comes at 3, 6 and 9, once
  // each, though this runs frame after frame with the same count. It is noted before the drop, so
  // one that found no cell is not tried again.
  if (moves == s.tempCount || moves % steps != 0 || moves == 0) return;
  s.tempCount = moves;
  RandomCube(s, level, events);
}

void TimerUpdate(BoardState& s, const LevelRules& level, float dt) {
  // Both FullFrame and the short way through Frame call this, so the clocks also run in quiet
  // frames; they stop with the game.
  if (s.isGameEnd) return;
  if (level.guide.lines != LevelRules::Guide::Lines::Tutorial) {
    s.timerMOK += dt;
    if (kIdleLineSeconds < s.timerMOK) GuideSpeaks(s, level, -1);
  }
  s.timer += dt;
}

void CountDown(BoardState& s, const LevelRules& level, Events* events) {
  if (!s.countingDown || s.time + kTimeEpsilon < s.countDownAt) return;
  // Worked out anew from the level's clock, not lowered by 0.1 each time, so late updates do not
  // add up.
  s.remaining = static_cast<float>(s.countDownNum - s.timer);
  if (s.remaining <= static_cast<float>(s.warningAt)) {
    // warningAt drops by one right after, so the line for 10 is said once.
    if (s.warningAt == 10) GuideSpeaks(s, level, 2);
    s.warningAt -= 1;
  }
  if (s.remaining <= 0.0f) {
    s.countingDown = false;
    StopTask(s, false);
    Emit(events, PlayEvent::Kind::Lost, -1);
    return;
  }
  if (s.isGameEnd) {
    s.countingDown = false;
    return;
  }
  s.countDownAt = s.time + 0.1f;
}

// Nothing of the frame at s.time is due but the clocks: no tick of the push, no effect, no countdown
// update, no end of the level.
bool NothingDue(const BoardState& s, float dt) {
  // These tests repeat the ones that the parts of FullFrame make for themselves. A new timed rule
  // needs its own line here, or quiet frames would run past its moment.
  if (s.staticPredict && !(s.predictTimer + dt <= kTickSeconds)) return false;
  if (s.countingDown && s.time + kTimeEpsilon >= s.countDownAt) return false;
  if (s.isGameEnd && s.batch >= 0 && s.time + kTimeEpsilon >= s.endsAt) return false;
  return std::none_of(s.effects.begin(), s.effects.end(),
                      [&](const PendingEffect& e) { return s.time + kTimeEpsilon >= e.landsAt; });
}

}  // namespace
}  // namespace board_rules

// ---- The level ----

std::optional<LevelRules> LevelRules::Read(const DataFile& file, std::string& error) {
  LevelRules level;
  level.extent = file.stageSize;
  if (level.extent < 1 || level.extent > 10) {
    error = "the stage size is outside 1 to 10";
    return std::nullopt;
  }
  for (int k = 0; k < 17; ++k) {
    const std::optional<ScriptableCube> definition = LoadCubePrototype(static_cast<CubeType>(k));
    if (definition) level.kinds[static_cast<size_t>(k)] = {definition->canMove, definition->canRemoved};
  }
  for (const auto& group : file.cubeGroupList) {
    level.groups.push_back(group ? group->groupName : std::string());
    // The records are joined in the order of the groups, and StartingBoard adds cubes in the same
    // order, so a record's index is its cube's index. portals, fireSources and the saved targets
    // rest on that.
    if (group) level.records.insert(level.records.end(), group->cubeList.begin(), group->cubeList.end());
  }
  if (level.records.size() > BoardState::kMaxCubes) {
    error = "the level has more cubes than a board holds";
    return std::nullopt;
  }
  for (size_t k = 0; k < level.records.size(); ++k) {
    if (level.records[k].cubeType == static_cast<int32_t>(CubeType::Portal)) level.portals.push_back(static_cast<int8_t>(k));
    if (level.records[k].cubeType == static_cast<int32_t>(CubeType::FireNew)) {
      level.firesPossible = true;
      level.fireSources.push_back(static_cast<int8_t>(k));
    }
  }
  for (const CubeData& r : level.records)
    if (r.PosX < 0 || r.PosY < 0 || r.PosZ < 0 || r.PosX >= level.extent || r.PosY >= level.extent ||
        r.PosZ >= level.extent) {
      error = "a cube lies outside the stage";
      return std::nullopt;
    }
  // The positions come as ten x, ten y and ten z values: portal 3 reads slots 3, 13 and 23. A
  // short array leaves the remaining portals at their default cell.
  for (size_t i = 0; i < 10 && 20 + i < file.portalPosition.size(); ++i)
    level.portalCells[i] = {file.portalPosition[i], file.portalPosition[10 + i], file.portalPosition[20 + i]};

  // The conditions bind to the cube the level starts with in their cell.
  BoardState start = board_rules::StartingBoard(level, 1);
  auto groupIndex = [&](const std::string& name) -> int {
    for (size_t g = 0; g < level.groups.size(); ++g)
      if (level.groups[g] == name) return static_cast<int>(g);
    return -1;
  };
  auto read = [&](const std::shared_ptr<BatchData>& data) {
    Batch batch;
    // A missing batch still takes its place in the list, since DoNextTask tells the end batch by
    // its position.
    if (!data) return batch;
    for (const auto& content : data->batchContentList) {
      if (!content) continue;
      Content c;
      const int g = groupIndex(content->cubeGroupName);
      // A group name that is not found counts; a known group counts only if it is flagged
      // isInitItem.
      c.groupCounts = g < 0 || file.cubeGroupList[static_cast<size_t>(g)]->isInitItem;
      for (const CubeDataInfo& info : content->cubeInfoList)
        c.conditions.push_back({info.isHitbox, info.isEventTriggered,
                                static_cast<int8_t>(board_rules::CubeAt(start, {info.PosX, info.PosY, info.PosZ}))});
      batch.contents.push_back(std::move(c));
    }
    for (const auto& event : data->eventDataList) {
      if (!event) continue;
      batch.hasEvents = true;
      if (event->eventName == EventName::Clean) batch.cleans.push_back({event->inputFieldNum, event->arrayNum});
    }
    return batch;
  };
  level.batches.push_back(read(file.batchFlow.startBatch));
  for (const auto& batch : file.batchFlow.midBatch) level.batches.push_back(read(batch));
  level.batches.push_back(read(file.batchFlow.endBatch));
  level.saved = file.savedPlay;
  if (level.saved) {
    // The saved play names the cube bound to each condition, in the flow's order.
    size_t k = 0;
    for (Batch& batch : level.batches)
      for (Content& content : batch.contents)
        for (Condition& condition : content.conditions) {
          // Missing or out-of-range entries become -1, which ConditionHolds takes as a cube that
          // is gone. k runs on across the batches, so these loops must keep the order of the saved
          // list.
          const int32_t target = k < level.saved->targets.size() ? level.saved->targets[k] : -1;
          condition.target = target >= 0 && static_cast<size_t>(target) < level.records.size()
                                 ? static_cast<int8_t>(target)
                                 : int8_t{-1};
          ++k;
        }
  }
  for (const auto& event : file.batchFlow.GlobalEventList) {
    if (!event) continue;
    if (event->eventName == EventName::MoveRandom) {
      level.hasMoveRandom = true;
      level.moveRandomStep = event->inputFieldNum;
      // A later MoveRandom event replaces the step and the kinds of an earlier one.
      level.randomKinds.clear();
      for (size_t i = 0; i < event->arrayNum.size(); ++i)
        if (event->arrayNum[i] != 0) level.randomKinds.push_back(static_cast<int32_t>(i));
      if (std::find(level.randomKinds.begin(), level.randomKinds.end(), static_cast<int32_t>(RandomCubeType::FireNew)) !=
          level.randomKinds.end())
        level.firesPossible = level.firesDropped = true;
    } else if (event->eventName == EventName::CountDown) {
      level.hasCountDown = true;
      level.countDownNum = event->inputFieldNum;
    }
  }
  return level;
}

namespace board_rules {

// ---- The rules ----

namespace {

// The draws taken from a generator seeded with `seed` to reach `state`; none when it is not found
// within a million draws.
std::optional<uint64_t> DrawsTo(uint32_t seed, const std::string& state) {
  std::mt19937 saved;
  std::istringstream text(state);
  if (!(text >> saved)) return std::nullopt;
  std::mt19937 mine(seed);
  // Compared before each draw, so a state equal to the fresh seed gives 0. The count is what is
  // wanted, because the board stores a number of draws and no generator.
  for (uint64_t draws = 0; draws < 1000000; ++draws, mine())
    if (mine == saved) return draws;
  return std::nullopt;
}

// As the game puts the saved play over the board it built: its flags, flow, clock, grid, cursor and
// hold, with the volumes looking afresh and no effect under way.
void TakeSavedPlay(BoardState& s, const SavedPlay& play) {
  // Saved indexes outside the board become -1, for which Alive answers false.
  const auto cube = [&](int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < s.cubes.size() ? static_cast<int8_t>(i) : int8_t{-1};
  };
  for (size_t i = 0; i < s.cubes.size(); ++i)
    s.cubes[i].isEvent = std::find(play.eventCubes.begin(), play.eventCubes.end(), static_cast<int32_t>(i)) !=
                         play.eventCubes.end();
  s.batch = static_cast<int16_t>(play.batch);
  s.cleanCount = play.cleanCount;
  s.tempCount = play.tempCount;
  s.timer = static_cast<float>(play.timerMilliseconds / 1000.0);
  s.isProceeding = true;
  // The saved grid replaces the built one whole; a row is x, y, z and kind, and a row of another
  // length is left out.
  s.grid = OccupancyGrid(s.extent);
  for (const std::vector<int32_t>& filled : play.grid)
    if (filled.size() == 4) s.SetKind({filled[0], filled[1], filled[2]}, static_cast<CubeType>(filled[3]));
  s.stepCount = play.stepCount;
  s.staticPredict = s.dynamicPredict = false;
  s.isTweenMoving = false;
  s.predictTimer = 0.0f;
  s.moveDoneSum = 0;
  if (play.cursor.size() == 3) s.cursor = Cell8(ivec3(play.cursor[0], play.cursor[1], play.cursor[2]));
  s.selected = cube(play.selected);
  s.hover = cube(play.hovered);
  s.selectedGroup = s.selected >= 0 ? s.cubes[static_cast<size_t>(s.selected)].group : int8_t{-1};
  s.woodCubes.clear();
  for (int32_t wood : play.woodCubes) s.woodCubes.push_back(cube(wood));
  s.waterCubes.clear();
  for (int32_t water : play.waterCubes) s.waterCubes.push_back(cube(water));
  s.effects.clear();
  // A state that is not reached from the seed leaves the count as building the board made it.
  if (!play.random.empty())
    if (std::optional<uint64_t> draws = DrawsTo(s.random.seed, play.random)) s.random.draws = *draws;
  // With the contacts emptied and the cubes marked as moved, the next PhysicsStep takes what it
  // finds as newly come and sets hover and the occupants again. Raising both stir counters and
  // clearing quiet makes sure that the next frame does that work.
  s.cursorTouching = CubeBits();
  s.portalTouching.fill(CubeBits());
  s.portalOccupant.fill(-1);
  s.moved = CubeBits::First(s.cubes.size());
  ++s.cursorStir;
  ++s.stir;
  s.quiet = false;
}

}  // namespace

BoardState StartingBoard(const LevelRules& level, uint32_t seed, float dt) {
  BoardState s;
  s.extent = level.extent;
  s.grid = OccupancyGrid(level.extent);
  s.random = {seed, 0};
  s.portalOccupant.fill(-1);
  for (const CubeData& r : level.records) {
    CubeState c;
    c.kind = static_cast<CubeType>(r.cubeType);
    c.origin = static_cast<CubeType>(r.originCubeType);
    // The first group of the name wins, so cubes of groups that share a name carry the same index;
    // SelectCube's search for the holder counts on it.
    for (size_t g = 0; g < level.groups.size(); ++g)
      if (level.groups[g] == r.CubeGroupName) {
        c.group = static_cast<int8_t>(g);
        break;
      }
    c.portal = static_cast<int8_t>(r.portalArrayIndex);
    c.direction = static_cast<CubeDirection>(r.cubeDirection);
    c.canMove = level.kinds[static_cast<size_t>(r.cubeType)].canMove;
    c.canRemoved = level.kinds[static_cast<size_t>(r.cubeType)].canRemoved;
    if (c.kind == CubeType::LimitGoldM) {
      c.hasLabel = true;
      c.label = static_cast<int16_t>(r.limitMoveStep);
    }
    c.cell = Cell8(ivec3(r.PosX, r.PosY, r.PosZ));
    RefreshPriority(c);
    s.cubes.push_back(c);
    // Turns are drawn cube by cube in record order, so a change of that order changes the random
    // cubes that come later.
    SpinDraws(s, c.kind);
    // When two records share a cell, the grid shows the later one.
    s.SetKind(c.cell.vec(), c.kind);
  }
  // The exit volumes see what stands in them from the start: of several, the youngest.
  for (size_t p = 0; p < s.cubes.size(); ++p) {
    if (s.cubes[p].kind != CubeType::Portal) continue;
    s.portalTouching[p] = Touching(s, ExitOf(s.cubes[p]));
    s.portalTouching[p].reset(p);
    s.portalOccupant[p] = static_cast<int8_t>(s.portalTouching[p].last());
  }
  if (level.batches.empty()) return s;
  s.batch = 0;
  s.isProceeding = true;
  if (level.hasMoveRandom) {
    s.isMoveRandomEvent = true;
    s.moveRandomEventStep = level.moveRandomStep;
    s.tempCount = 0;
  }
  if (level.hasCountDown) {
    s.countingDown = true;
    s.countDownNum = level.countDownNum;
    s.remaining = static_cast<float>(level.countDownNum);
    if (s.remaining <= 0.0f) {
      s.countingDown = false;
      StopTask(s, false);
    } else {
      s.countDownAt = s.time + 0.1f;
    }
  }
  // Only the contents are asked here: a start batch with events but no contents is passed as well,
  // unlike a batch reached through DoNextTask.
  if (level.batches[0].contents.empty()) CheckNextStack(s, level, nullptr);
  CheckProceedingTask(s, level, nullptr);
  MoveRandomEvent(s, level, nullptr);
  PhysicsStep(s, level, true, true);
  if (level.saved) {
    // The board as built is not judged in the frame before the saved play is put over it.
    s.isProceeding = false;
    // TakeSavedPlay does not set s.time, so the frame played here stays on the board's clock.
    Frame(s, level, dt, nullptr);
    TakeSavedPlay(s, *level.saved);
  }
  return s;
}

void MoveToNext(BoardState& s, const LevelRules& level, ivec3 d, PlayEvents* events) {
  // An input can make work that the last frame did not expect; without this, Frame could take its
  // short way past it.
  s.quiet = false;
  ++s.cursorStir;
  const ivec3 next = s.cursor.vec() + d;
  // With nothing held the input moves only the cursor, and at the stage's edge not even that. With
  // a cube held it starts a push, unless one is still going.
  if (!Alive(s, s.selected)) {
    if (s.Contains(next)) {
      s.cursor = Cell8(next);
      Emit(events, PlayEvent::Kind::CursorMoved, -1, next);
    }
    return;
  }
  if (!s.playerCanMove || s.staticPredict || s.dynamicPredict) return;
  StartPush(s, level, d, events);
}

void SelectCube(BoardState& s, const LevelRules& level, PlayEvents* events) {
  s.quiet = false;
  ++s.cursorStir;
  if (!s.playerCanMove || !Alive(s, s.hover)) return;
  const CubeState& candidate = s.cubes[static_cast<size_t>(s.hover)];
  if (!candidate.canMove) {
    Emit(events, PlayEvent::Kind::CannotMove, s.hover);
    return;
  }
  if (s.hover == s.selected) {
    s.selected = -1;
    s.selectedGroup = -1;
    Emit(events, PlayEvent::Kind::Dropped, s.hover);
    return;
  }
  s.selected = s.hover;
  // The lists are gathered at the pick and serve each push until the next pick; ChangeCubeType
  // adds wood that appears in between.
  s.woodCubes.clear();
  s.waterCubes.clear();
  s.selectedGroup = candidate.group;
  if (s.selectedGroup >= 0) {
    const std::string& name = level.groups[static_cast<size_t>(s.selectedGroup)];
    // The group's holder keeps its cubes in the order they were made; its first of the name holds them.
    int holder = -1;
    for (size_t g = 0; g < level.groups.size(); ++g)
      if (level.groups[g] == name) {
        holder = static_cast<int>(g);
        break;
      }
    for (size_t k = 0; k < s.cubes.size(); ++k) {
      const CubeState& c = s.cubes[k];
      // Indexes past the level's records are cubes dropped at random, and these do not join the
      // push even if they are in the same group.
      if (c.alive && c.group == holder && c.kind == CubeType::WoodNew && k < level.records.size())
        s.woodCubes.push_back(static_cast<int8_t>(k));
    }
  }
  Emit(events, PlayEvent::Kind::Picked, s.selected);
}

namespace {

// A frame in which more than the clocks may change.
[[gnu::noinline]] void FullFrame(BoardState& s, const LevelRules& level, float dt, PlayEvents* events) {
  // Once the end has come, the push, the beams and the contacts stand still, while effects and
  // slides already under way go on.
  const bool shown = !(s.isGameEnd && s.time + kTimeEpsilon >= s.endsAt);
  if (shown) {
    MoveAllCubes(s, level, dt, events);
  }
  TimerUpdate(s, level, dt);
  CheckProceedingTask(s, level, events);
  MoveRandomEvent(s, level, events);
  const uint32_t stirBeforeBeams = s.stir;
  // With nothing changed since they last looked, the beams and the exits would find what they found.
  if (shown && s.stir != s.stirSeenByBeams)
    for (size_t k = 0; k < s.cubes.size(); ++k) {
      const CubeState& c = s.cubes[k];
      if (!c.alive) continue;
      if (c.kind == CubeType::LaserTrap) LaserUpdate(s, level, static_cast<int>(k), events);
      else if (c.kind == CubeType::Portal) {
        const int inside = s.portalOccupant[k];
        // A finishing point in front of a portal does not block it until a cube has reached the
        // point.
        const bool blocks = Alive(s, inside) && !(s.cubes[static_cast<size_t>(inside)].kind == CubeType::FinishingPoint &&
                                                  !s.cubes[static_cast<size_t>(inside)].isEvent);
        if (s.cubes[k].isEvent != blocks) ++s.stir;
        s.cubes[k].isEvent = blocks;
      }
    }
  // This is the value from before the beams: if a beam destroyed something, stir has moved past
  // it, and the beams look again in the next frame at what the loss uncovered.
  s.stirSeenByBeams = stirBeforeBeams;
  // Routines in the order they started: the countdown, the effects, the level's end.
  CountDown(s, level, events);
  for (size_t k = 0; k < s.effects.size();) {
    if (s.time + kTimeEpsilon >= s.effects[k].landsAt) {
      // Copied and erased before it lands, because landing may add new effects to this list. The
      // loop reaches those too, but they are not due yet.
      const PendingEffect effect = s.effects[k];
      s.effects.erase_at(k);
      Land(s, level, effect, events);
    } else {
      ++k;
    }
  }
  if (s.isGameEnd && s.batch >= 0 && s.time + kTimeEpsilon >= s.endsAt) {
    // Batch -1 ends the flow: CleanEvent and CheckProceedingTask return at once, and this branch
    // is not entered again.
    s.batch = -1;
    s.isProceeding = false;
  }
  // Slides: the first frame moves a cube nearly all the way, the last puts it there.
  for (size_t k = 0, left = static_cast<size_t>(s.sliding); k < s.cubes.size() && left > 0; ++k) {
    CubeState& c = s.cubes[k];
    // A slide of two frames made in frame 10 only loses slideFresh there; in 11 it starts and
    // takes the target as its cell, and in 12 its count reaches 0 and it is over.
    if (c.slideFrames == 0) continue;
    --left;
    // A slide starts moving in the frame after the one it was made in.
    if (c.slideFresh) {
      c.slideFresh = false;
      continue;
    }
    if (!c.slideStarted) {
      ++s.stir;
      s.moved.set(k);
      // Until now slideFrom held the target. From here cell is the target and slideFrom the cell
      // left, as TruncatedCell and CellHeld expect of a started slide.
      const Cell8 target = c.slideFrom;
      c.slideFrom = c.cell;
      c.cell = target;
      c.slideStarted = true;
    }
    if (--c.slideFrames == 0) {
      c.slideStarted = false;
      --s.sliding;
    }
  }
  if (s.isTweenMoving && s.tweenFresh) {
    s.tweenFresh = false;
  } else if (s.isTweenMoving && s.tweenFrames > 0) {
    if (!s.tweenStarted) {
      ++s.stir;
      s.tweenStarted = true;
      // Cursor and cube change cell in the same frame; SelectedCubeStops relies on that when it
      // takes the cursor for the cube's cell.
      s.cursor = s.tweenTarget;
      ++s.cursorStir;
      if (Alive(s, s.tweenCube)) {
        s.moved.set(static_cast<size_t>(s.tweenCube));
        CubeState& c = s.cubes[static_cast<size_t>(s.tweenCube)];
        c.slideFrom = c.cell;
        c.cell = s.tweenTarget;
        c.slideStarted = true;
      }
    }
    // If the cube has died, isTweenMoving stays set and MoveAllCubes clears it in a later frame.
    if (--s.tweenFrames == 0 && Alive(s, s.tweenCube)) {
      CubeState& c = s.cubes[static_cast<size_t>(s.tweenCube)];
      c.slideStarted = false;
      if (c.stepCount > 0) ConsumeStep(s, level, s.tweenCube, events);
      s.isTweenMoving = false;
    }
  }
  const bool cursorMoved = s.cursorStir != s.cursorStirSeenByContacts;
  if (shown && (s.moved.any() || cursorMoved)) {
    PhysicsStep(s, level, cursorMoved, false);
    s.cursorStirSeenByContacts = s.cursorStir;
  }
  // Changes made before the beams looked do not count, as the later parts of this frame have seen
  // them. Anything later, or a slide or judgement still waiting, calls for another full frame.
  s.quiet = s.stir == stirBeforeBeams && !s.isTweenMoving && !s.isProceeding && s.sliding == 0;
}

}  // namespace

void Frame(BoardState& s, const LevelRules& level, float dt, PlayEvents* events) {
  s.time += dt;
  ++s.frame;
  if (s.quiet && NothingDue(s, dt)) {
    // MoveAllCubes is skipped here, so the push's timer has to be moved on by hand, or its next
    // tick would come late.
    if (s.staticPredict) s.predictTimer += dt;
    TimerUpdate(s, level, dt);
    return;
  }
  FullFrame(s, level, dt, events);
}

// Clocks may still run at rest: a countdown or the guide's idle timer does not count. A dissolving
// obstacle does, for its whole four seconds.
bool AtRest(const BoardState& s) { return !PushGoesOn(s) && !s.isTweenMoving && s.effects.empty(); }

bool Bumping(const BoardState& s) {
  // AtRest does not wait for bumps, as they move no cube to another cell; a caller that wants them
  // finished has to ask here too.
  for (const CubeState& c : s.cubes)
    if (c.alive && c.bumpUntil > s.frame) return true;
  return false;
}

}  // namespace board_rules
