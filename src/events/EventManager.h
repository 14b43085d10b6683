#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "mechanics/CubeRules.h"
#include "platform/Object.h"
#include "platform/Routine.h"

class Cube;
class CubeController;

// The rule book of the board: what happens to a cube because of its kind, the cells it passes and
// how its move ends. Keeps no state of its own but the timed effects waiting to land; the cubes, the
// live grid and the scene's play state are the state. The first one created stays the instance.
class EventManager : public engine::Component, public CubeRules {
 public:
  static engine::Handle<EventManager> instance;

  engine::Handle<CubeController> cubeController;  // written by the controller when it starts

  void Awake() override;

  Cube* GetCubeByPosition(glm::vec3 pos) override;
  Cube* GetCubeByPosition(glm::vec3 pos, bool ignoreFinishingPoint) override;
  bool ContainFireNew(glm::vec3 pos) override;
  Cube* CubeInPortal(const Cube& portal) override;
  void AttachController(CubeController& controller) override;

  // Shows limited gold counters, portal volumes and laser beams of the whole board.
  void OnStartCubeEvent();

  void OnMoveCubeEvent(Cube& nowCube, glm::vec3 pos) override;
  void OnMoveUseCubeEvent(Cube& nowCube) override;
  void OnMoveEndCubeEvent(Cube& nowCube) override;

  void ChangeCubeType(Cube& targetCube, CubeType changeType, bool isMoving, bool destroyOldCube);
  void LimitGoldEvent(Cube& cube);
  void FinishingPointEvent(Cube& finishingPoint) override;
  void FireEvent(Cube& cube);
  void WaterEvent(Cube& cube);

  // Fire and water reaching one cell.
  void FireExplosive(float PosX, float PosY, float PosZ);
  void WaterWash(float PosX, float PosY, float PosZ);

  Cube* GetOtherPortal(const CubeData& cubeData) override;
  std::optional<glm::vec3> GetOtherPortalPosition(const CubeData& cubeData) override;
  bool PortalEvent(const CubeData& cubeData);  // the twin's exit is free

  // The timed effects; each keeps its source's position from its start.
  engine::Routine StartFireEvent(float time, engine::Handle<Cube> cube);
  engine::Routine StartWaterEvent(float time, engine::Handle<Cube> cube);
  engine::Routine ObastacleFireDissolve(engine::Handle<Cube> hitColliderCube);
  engine::Routine WaterCubeDissolve(engine::Handle<Cube> hitColliderCube);

  // A timed effect waiting to land. A board put back cannot carry the routine, so it carries this and
  // starts the rest again (a push may start while the last one's fire is still on its way).
  struct PendingEffect {
    enum class Kind { FireSpread, WaterWash, ObstacleDissolve, GrimeDissolve };
    Kind kind = Kind::FireSpread;
    engine::Handle<Cube> cube;  // the source fire leaves, or the cube dissolving
    glm::vec3 source{0.0f};     // where fire or water spreads from
    double landsAt = 0.0;       // game time
  };
  // In the order they started.
  std::vector<PendingEffect> PendingEffects() const;
  // Starts again what is left of an effect: it lands after secondsLeft.
  void ResumeEffect(const PendingEffect& effect, float secondsLeft);

  static constexpr float kFireDelay = 0.1f;
  static constexpr float kWaterDelay = 0.2f;
  static constexpr float kObstacleDissolveSeconds = 4.0f;
  static constexpr float kGrimeDissolveSeconds = 3.75f;

 private:
  class Expecting;
  engine::Routine LandLater(PendingEffect effect, float seconds);
  void Land(const PendingEffect& effect);

  std::vector<std::pair<uint64_t, PendingEffect>> pending_;  // by the id of the routine waiting
  uint64_t nextPendingId_ = 0;
};
