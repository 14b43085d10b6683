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
#include "mechanics/MoveStepper.h"
#include "mechanics/SideOrbit.h"
#include "platform/Object.h"

namespace engine {
class Collider;
class FollowCamera;
struct Material;
}  // namespace engine

class Cube;
class GoldCubeIconChanger;
class PlayState;

// The player's presence on the stage. Its own object is the cursor. The state of play it shares
// with the rules, the task flow and the interface is the scene's PlayState.
class CubeController : public engine::Component {
 public:
  using Vec3 = engine::Vec3;

  // ---- Per-controller state ----
  float Xspeed = 200.0f;
  float Yspeed = 2.5f;
  engine::Handle<engine::GameObject> nowSelectCube;
  float touchSensitivity = 0.05f;
  std::vector<engine::Handle<engine::GameObject>> buttons;
  engine::Handle<GoldCubeIconChanger> goldCubeIconChanger;
  engine::Handle<engine::GameObject> hoverCube;  // the candidate for selection
  engine::Handle<engine::FollowCamera> cameraRig;
  std::shared_ptr<engine::Material> noHighlight;
  std::shared_ptr<engine::Material> Highlight;
  std::function<void()> onPushStarting;  // called before a push changes anything (undo takes its snapshot)

  MoveStepper stepper;  // the move engine of the pushes started here
  SideOrbit orbit;      // the camera's turn to the next side, by the orbit keys

  static constexpr float kTickSeconds = MoveStepper::kTickSeconds;
  static constexpr float kStepSeconds = MoveStepper::kStepSeconds;

  void Awake() override;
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

  // ---- Move step engine (the stepper's) ----
  void MoveAllCubes();

  // ---- Synchronised motion of the selected cube and the cursor (the stepper's) ----
  void OnCubeMoveComplete();
  void OnCursorMoveComplete();
  void CheckMovesComplete();
  void ProcessMoveCompletion();
  void MoveObjectsInSync(engine::GameObject& cube, engine::GameObject& cursor, Vec3 targetPosition,
                         std::string_view easeType, float moveTime);

  static void CheckNullCubeList();
  void ShowWoodCubes() const;
  void ShowWaterCubes() const;

  // A 3-vector as the log lines write it: "(1, 0, -2.5)".
  static std::string VectorText(Vec3 v);

 private:
  // A selected cube that can no longer move is let go when its push ends.
  void LetGoOfSpentCube();
  static PlayState& State();

  // Sounds and effects
  static void CubeSound(std::string_view key);

  // Per-frame parts
  void TouchCamera();
  void TurnCamera();
  void UpdateHighlight();
  void ClampCursor();
  void SetButtonsActive(bool active);

  std::shared_ptr<engine::Material> shownMaterial_;  // what UpdateHighlight last gave the cursor
  // The selected object's cube, asked for many times a tick by the move engine: kept while both live.
  mutable const engine::GameObject* selectedObject_ = nullptr;
  mutable engine::Handle<Cube> selectedCube_;
};
