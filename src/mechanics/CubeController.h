#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "platform/Input.h"
#include "platform/Object.h"

namespace engine {
class Collider;
class FollowCamera;
struct Material;
}  // namespace engine

class Cube;
class CubeRules;
class GoldCubeIconChanger;
class OccupancyGrid;
class PlayState;

// The player's presence on the stage. Its own object is the cursor. The state of play it shares
// with the rules, the task flow and the interface is the scene's PlayState.
class CubeController : public engine::Component {
 public:
  using Vec3 = engine::Vec3;

  // ---- Per-controller state ----
  float predictTimer = 0.0f;
  float Xspeed = 200.0f;
  float Yspeed = 2.5f;
  engine::Handle<engine::GameObject> nowSelectCube;
  int32_t moveDoneSum = 0;
  float touchSensitivity = 0.05f;
  bool isTweenMoving = false;
  std::vector<engine::Handle<engine::GameObject>> buttons;
  engine::Handle<GoldCubeIconChanger> goldCubeIconChanger;
  engine::Handle<engine::GameObject> hoverCube;  // the candidate for selection
  engine::Handle<engine::FollowCamera> cameraRig;
  std::shared_ptr<engine::Material> noHighlight;
  std::shared_ptr<engine::Material> Highlight;
  std::function<void()> onPushStarting;  // called before a push changes anything (undo takes its snapshot)

  engine::Handle<Cube> _currentCube;
  engine::Handle<engine::GameObject> _currentCursor;
  Vec3 _targetPosition{0.0f};
  int32_t _completedMoves = 0;

  static constexpr float kTickSeconds = 0.075f;
  static constexpr float kStepSeconds = 0.02f;

  void Start() override;
  // The per-frame entry, then the keyboard routine.
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // ---- Level set-up ----
  void PlayerInit();
  void PlayerStart();

  // ---- Selection and input ----
  void SelectCube();
  void Move(engine::KeyCode key);
  void ShowSteps();
  void KeyControl();
  void StartMoving();
  void StopMoving();
  void HideAllButtons();
  void ShowAllButtons();
  // The selected cube's component; null when nothing is selected.
  Cube* SelectedCube() const;

  // ---- Move start and cursor stepping ----
  void MoveToNext(int32_t x, int32_t y, int32_t z);
  Vec3 NextMovement(int32_t x, int32_t y, int32_t z) const;

  // ---- Path prediction ----
  void MovementPredict(Cube& cube, int32_t x, int32_t y, int32_t z);
  void DynamicPredict();
  static bool ContainPortal(const std::vector<CubeType>& cubeTypes);
  static bool OutOfRange(Vec3 vec);
  static bool IsEmpty(Vec3 vec);
  static CubeType GetCubeType(Vec3 vec);
  // The portal adjustment and mark removal that turn a finished prediction into one event per step.
  static void AdjustPortalPath(Cube& cube);
  static void RemoveMarks(Cube& cube);

  // ---- Move step engine ----
  void MoveAllCubes();

  // ---- Synchronised motion of the selected cube and the cursor ----
  void MoveObjectsInSync(engine::GameObject& cube, engine::GameObject& cursor, Vec3 targetPosition,
                         std::string_view easeType, float moveTime);
  void OnCubeMoveComplete();
  void OnCursorMoveComplete();
  void CheckMovesComplete();
  void ProcessMoveCompletion();

  // Removes destroyed cubes from both move lists, keeping the order of the rest.
  static void CheckNullCubeList();
  void ShowWoodCubes() const;
  void ShowWaterCubes() const;

  // A 3-vector as the log lines write it: "(1, 0, -2.5)".
  static std::string VectorText(Vec3 v);

 private:
  using Crossed = std::vector<std::pair<glm::ivec3, glm::ivec3>>;  // cell entered, direction

  // Prediction
  void PredictPath(Cube& cube, glm::ivec3 d, Crossed& crossed);
  void PredictStep(Cube& cube, glm::ivec3 d, glm::ivec3 p, CubeType event, Crossed& crossed);
  void OntoFinishingPoint(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed);
  void PassThrough(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed);
  void KnockOn(Cube& cube, glm::ivec3 d, glm::ivec3 p);
  void EnterPortal(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed);
  void ClaimNextCell(Cube& cube, std::vector<int32_t>& claims, std::string_view prefix, bool reportStep);

  // Move start
  void StartPush(Cube& selected, glm::ivec3 d);
  void FreeStartCell(Cube& cube);
  void LeaveCell(glm::ivec3 cell);

  // Move step engine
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
  void AbandonSyncMove();

  // Board queries
  static PlayState& State();
  static CubeRules* Events();
  Cube* CubeAt(Vec3 pos) const;
  bool FinishingPointTaken(Vec3 pos) const;
  std::vector<Cube*> FinishingPointsAt(glm::ivec3 cell) const;
  static OccupancyGrid* Grid();

  // Sounds and effects
  static void CubeSound(std::string_view key);
  static void Sound(std::string_view key);

  // Per-frame parts
  void TouchCamera();
  void UpdateHighlight();
  void ClampCursor();
  void SetButtonsActive(bool active);

  std::shared_ptr<engine::Material> shownMaterial_;  // what UpdateHighlight last gave the cursor
  std::vector<int32_t> claimsBuffer_;  // DynamicPredict's claim per cell, kept to save an allocation a tick
};
