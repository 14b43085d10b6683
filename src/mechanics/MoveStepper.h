#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/Object.h"

class Cube;
class CubeRules;
class OccupancyGrid;
class PlayState;

// The move engine of a push: plans it, then advances every moving cube one cell per tick of
// kTickSeconds (the selected cube together with the cursor), settles contested cells and reports
// each step and each end of a move to the rules. Lives in the player control, whose object is the
// cursor.
class MoveStepper {
 public:
  using Vec3 = glm::vec3;

  static constexpr float kTickSeconds = 0.075f;
  static constexpr float kStepSeconds = 0.02f;

  float predictTimer = 0.0f;
  int32_t moveDoneSum = 0;
  bool isTweenMoving = false;
  engine::Handle<Cube> _currentCube;
  engine::Handle<engine::GameObject> _currentCursor;
  Vec3 _targetPosition{0.0f};
  int32_t _completedMoves = 0;

  // owner: the player control, whose object is the cursor; selected: its selected cube (none when
  // nothing is selected); letGo: called when a push ends with a selected cube that can no longer move.
  void Bind(engine::Component& owner, std::function<Cube*()> selected, std::function<void()> letGo);

  void StartPush(Cube& selected, glm::ivec3 d);
  void MoveAllCubes();
  void DynamicPredict();

  // Synchronised motion of the selected cube and the cursor.
  void MoveObjectsInSync(engine::GameObject& cube, engine::GameObject& cursor, Vec3 targetPosition,
                         std::string_view easeType, float moveTime);
  void OnCubeMoveComplete();
  void OnCursorMoveComplete();
  void CheckMovesComplete();
  void ProcessMoveCompletion();
  // The pair lost a member, or the board is being replaced: play goes on without the pair.
  void AbandonSyncMove();

 private:
  engine::GameObject& Cursor() const;
  Cube* Selected() const;

  void FreeStartCell(Cube& cube);
  void LeaveCell(glm::ivec3 cell);
  void ClaimNextCell(Cube& cube, std::string_view prefix, bool reportStep);

  bool Tick();  // false when the tick ends early
  void AdvanceSideCubes(const std::vector<engine::Handle<Cube>>& cubes, bool water);
  void SideCubeStops(Cube& cube, bool water);
  void SelectedCubeStops(Cube& cube);
  void AdvanceOneStep(Cube& cube, bool finishingCheck);
  bool AdvanceSelectedCube(Cube& cube);
  void SlideOneCell(Cube& cube, Vec3 step);
  void PortalStep(Cube& cube, engine::GameObject* cursor);
  bool ExitBlocked(const Cube& exit) const;
  void ConsumeStep(Cube& cube);
  void CheckPushEnd();

  Cube* CubeAt(Vec3 pos) const;
  bool FinishingPointTaken(Vec3 pos) const;
  std::vector<Cube*> FinishingPointsAt(glm::ivec3 cell) const;
  static PlayState& State();
  static CubeRules* Events();
  static OccupancyGrid* Grid();

  engine::Component* owner_ = nullptr;
  std::function<Cube*()> selected_;
  std::function<void()> letGo_;
  // DynamicPredict's claim per cell, kept from tick to tick with only the claimed cells cleared: a
  // tick claims a few cells of a thousand.
  std::vector<int32_t> claims_;
  std::vector<size_t> claimedCells_;
  std::vector<const Cube*> visited_;  // AdvanceSideCubes' buffers, kept to save allocations a tick
  std::vector<const Cube*> passed_;
};
