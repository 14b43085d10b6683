#include "mechanics/PathPrediction.h"

#include <algorithm>
#include <optional>
#include <string>

#include "data/LevelRecords.h"
#include "data/OccupancyGrid.h"
#include "mechanics/BoardQuery.h"
#include "mechanics/Cube.h"
#include "mechanics/MoveVectors.h"
#include "platform/Log.h"

using Vec3 = glm::vec3;
using move_vectors::DirectionOf;
using move_vectors::SameVector;

void PathPrediction::AdjustPortalPath(Cube& cube) {
  if (!ContainPortal(cube.eventTypes)) return;
  auto& events = cube.eventTypes;
  auto& steps = cube.movePrediction;
  size_t f = 1;
  const size_t length = events.size();
  for (size_t i = 0; i < length && !steps.empty(); ++i) {
    if (events[i] != CubeType::WoodNew || events[length - f] == CubeType::WoodNew) continue;
    events[i] = CubeType::Gold;
    events[length - f] = CubeType::Wood;
    steps.insert(steps.begin(), steps.front());
    steps.pop_back();
    ++f;
  }
}

void PathPrediction::RemoveMarks(Cube& cube) {
  std::erase_if(cube.eventTypes, [](CubeType e) { return e == CubeType::WoodNew || e == CubeType::Wood; });
}

bool PathPrediction::ContainPortal(const std::vector<CubeType>& cubeTypes) {
  return std::find(cubeTypes.begin(), cubeTypes.end(), CubeType::Portal) != cubeTypes.end();
}

bool PathPrediction::OutOfRange(const BoardQuery& board, Vec3 vec) {
  const float limit = static_cast<float>(board.Extent());
  for (int axis = 0; axis < 3; ++axis)
    if (!(vec[axis] >= 0.0f) || vec[axis] >= limit) return true;
  return false;
}

bool PathPrediction::IsEmpty(const BoardQuery& board, Vec3 vec) { return !board.KindAt(CellOf(vec)); }

CubeType PathPrediction::GetCubeType(const BoardQuery& board, Vec3 vec) {
  return board.KindAt(CellOf(vec)).value_or(CubeType::Gold);
}

void PathPrediction::MovementPredict(Cube& cube, glm::ivec3 d) {
  Crossed crossed;
  PredictPath(cube, d, crossed);
}

// One level per cell of the path. Every rule that carries the walk on records the direction only
// after the deeper levels return, so the outermost push direction is what remains.
void PathPrediction::PredictPath(Cube& cube, glm::ivec3 d, Crossed& crossed) {
  const glm::ivec3 p = CellOf(cube.predictionPos) + d;
  const Vec3 direction(d);
  auto recordDirection = [&] { cube.lastDirection = direction; };
  if (OutOfRange(board_, Vec3(p))) {
    if (cube.movePrediction.empty()) recordDirection();
    return;
  }
  // Portals can lead a path round in a circle; it ends where it would start repeating itself.
  const std::pair<glm::ivec3, glm::ivec3> entry{p, d};
  if (std::find(crossed.begin(), crossed.end(), entry) != crossed.end()) return;
  crossed.push_back(entry);

  if (IsEmpty(board_, Vec3(p)) || GetCubeType(board_, Vec3(p)) == CubeType::FireNew) {
    PredictStep(cube, d, p, CubeType::Gold, crossed);
    return;
  }
  const CubeType held = GetCubeType(board_, Vec3(p));
  const bool water = cube.cubeType == CubeType::WaterNew;
  const std::string& group = cube.cubeData.CubeGroupName;
  switch (held) {
    case CubeType::FinishingPoint:
      if (!water) OntoFinishingPoint(cube, d, p, crossed);
      return;
    case CubeType::WaterNew: KnockOn(cube, d, p); return;
    case CubeType::WoodNew: {
      if (water) return;
      Cube* other = board_.CubeAt(Vec3(p));
      if (other && other->cubeData.CubeGroupName == group) PassThrough(cube, d, p, crossed);
      return;
    }
    default: break;
  }
  if (SameVector(Vec3(p), cursor_) && cube.cubeType == CubeType::WoodNew) {
    PassThrough(cube, d, p, crossed);
    return;
  }
  if (held == CubeType::Portal) {
    EnterPortal(cube, d, p, crossed);
    return;
  }
  recordDirection();
}

// A free finishing point is slid onto; a reached one is passed only when the cube resting there
// is of the walking cube's group or a wood cube.
void PathPrediction::OntoFinishingPoint(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed) {
  Cube* point = board_.CubeAt(Vec3(p));
  if (!point || point->cubeType != CubeType::FinishingPoint || !point->isEvent) {
    PredictStep(cube, d, p, CubeType::FinishingPoint, crossed);
    return;
  }
  Cube* resting = board_.RestingCubeAt(Vec3(p));
  if (!resting) return;
  engine::Log::Info(ToString(resting->cubeType));
  engine::Log::Info(resting->cubeData.CubeGroupName);
  engine::Log::Info(cube.cubeData.CubeGroupName);
  if (resting->cubeData.CubeGroupName != cube.cubeData.CubeGroupName && resting->cubeType != CubeType::WoodNew) return;
  PassThrough(cube, d, p, crossed);
}

void PathPrediction::PredictStep(Cube& cube, glm::ivec3 d, glm::ivec3 p, CubeType event, Crossed& crossed) {
  cube.moveNum += 1;
  cube.movePrediction.emplace_back(d);
  cube.eventTypes.push_back(event);
  cube.predictionPos = Vec3(p);
  PredictPath(cube, d, crossed);
  cube.lastDirection = Vec3(d);
}

// The cell belongs to a cube of the same group, which moves on in the same tick.
void PathPrediction::PassThrough(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed) {
  cube.predictionPos = Vec3(p);
  cube.eventTypes.push_back(CubeType::WoodNew);
  PredictPath(cube, d, crossed);
  cube.lastDirection = Vec3(d);
}

void PathPrediction::KnockOn(Cube& cube, glm::ivec3 d, glm::ivec3 p) {
  if (cube.movePrediction.size() != cube.eventTypes.size()) return;
  Cube* water = board_.CubeAt(Vec3(p));
  if (!water) return;
  // Two paths of one push may reach the same water cube; it is planned once.
  if (std::find(waterCubes_.begin(), waterCubes_.end(), engine::Handle<Cube>(water)) == waterCubes_.end()) {
    waterCubes_.emplace_back(water);
    water->lastDirection = Vec3(d);
    // The water cube waits until the pushing cube arrives next to it.
    const size_t waits = cube.movePrediction.size();
    water->movePrediction.insert(water->movePrediction.end(), waits, Vec3(0.0f));
    water->eventTypes.insert(water->eventTypes.end(), waits, CubeType::Gold);
    water->predictionPos = water->gameObject().position();
    water->moveDone = false;
    water->RefreshPriority();
    if (cube.cubeType != CubeType::WaterNew) {
      MovementPredict(*water, glm::ivec3(water->lastDirection));
    }
  }
  cube.lastDirection = Vec3(d);
}

// A portal is entered only from the side it faces; the path goes on from its twin's exit.
void PathPrediction::EnterPortal(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed) {
  Cube* portal = board_.CubeAt(Vec3(p));
  if (portal && !SameVector(-Vec3(d), DirectionOf(*portal))) {
    engine::Log::Info("Wrong Direction");
    return;
  }
  Cube* twin = portal ? board_.OtherPortal(portal->cubeData) : nullptr;
  const std::optional<Vec3> exit = twin ? board_.OtherPortalExit(portal->cubeData) : std::nullopt;
  // Without a twin, or with an exit off the stage, the portal stops the path like any other cube.
  if (!exit || OutOfRange(board_, *exit)) {
    cube.lastDirection = Vec3(d);
    return;
  }
  const glm::ivec3 u(DirectionOf(*twin));
  cube.moveNum += 1;
  cube.movePrediction.push_back(*exit - cube.predictionPos);
  cube.eventTypes.push_back(CubeType::Portal);
  cube.predictionPos = *exit;
  PredictPath(cube, u, crossed);
  cube.lastDirection = Vec3(d);
}
