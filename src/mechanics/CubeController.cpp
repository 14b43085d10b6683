/*
 * Turns keys, touches and trigger contacts into cursor steps, cube selection and pushes, and runs
 * the move engine and camera once per frame. Trigger contacts choose a hover candidate, SelectCube
 * makes it the held cube, and from then on a direction key pushes that cube instead of stepping
 * the cursor. Pushes go to the stepper, which asks back through callbacks for the held cube and
 * for its release. Path questions are forwarded to PathPrediction over a LiveSceneQuery. The
 * flags, cube lists and cursor cell shared with other classes live in PlayState, which must exist
 * before these methods run.
 */
#include "mechanics/CubeController.h"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "mechanics/StageBuilder.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeRules.h"
#include "mechanics/GoldCubeIconChanger.h"
#include "mechanics/LiveSceneQuery.h"
#include "mechanics/MoveVectors.h"
#include "mechanics/PathPrediction.h"
#include "mechanics/PlayState.h"
#include "platform/Collider.h"
#include "platform/FollowCamera.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraPosition.h"

using engine::Vec3;
using move_vectors::kCellQueryRadius;
using move_vectors::Rounded;

// ---------------------------------------------------------------------------------------------
// Lifecycle and the per-frame entry

void CubeController::Awake() {
  // The stepper is given functions rather than a cube, so it gets whatever is held at the moment
  // it asks. Both capture this, which is sound because the stepper is a member and goes away with
  // the controller.
  stepper.Bind(*this, [this] { return SelectedCube(); }, [this] { LetGoOfSpentCube(); });
}

// Clears the same selection state as a drop in SelectCube, but plays no sound and reports no
// action, since the player pressed nothing. hoverCube is kept.
void CubeController::LetGoOfSpentCube() {
  nowSelectCube.reset();
  State().nowSelectCubeGroup.reset();
  if (goldCubeIconChanger) goldCubeIconChanger->SetNormalIcon();
}

// With both axis speeds at zero the rig does not turn by its own input until a touch begins and
// TouchCamera raises them.
void CubeController::Start() {
  if (CubeRules::instance) CubeRules::instance->AttachController(*this);
  if (cameraRig) {
    cameraRig->xAxis.maxSpeed = 0.0f;
    cameraRig->yAxis.maxSpeed = 0.0f;
  }
  HideAllButtons();
  Invoke("ShowAllButtons", 0.1f, [this] { ShowAllButtons(); });
}

// Order matters here. Touch comes before the orbit turn, so a finger that lands stops the orbit
// before it can write this frame's angle. Clamping follows the move engine, so PlayerPosition
// reflects where the cursor ended up. A pause freezes all of this, while KeyControl still runs and
// makes its own pause check.
void CubeController::Update() {
  if (!State().isGamePause) {
    TouchCamera();
    TurnCamera();
    // Copied once per frame, so a cube picked up or let go later in the frame shows in this flag
    // on the next one.
    State().IsHoldCube = static_cast<bool>(nowSelectCube);
    UpdateHighlight();
    MoveAllCubes();
    ClampCursor();
  }
  KeyControl();
}

// Compares the held cube with the one last raised, so the work is done only when the selection
// changes. liftedCube_ remembers which cube to lower again after nowSelectCube has already moved
// on or been cleared.
void CubeController::UpdateHighlight() {
  // The held cube is drawn a little raised, as if picked up.
  if (liftedCube_.get() != nowSelectCube.get()) {
    if (auto* lift = liftedCube_ ? liftedCube_->GetComponent<engine::RenderLift>() : nullptr) lift->height = 0.0f;
    liftedCube_ = nowSelectCube;
    if (liftedCube_) {
      auto* lift = liftedCube_->GetComponent<engine::RenderLift>();
      (lift ? lift : liftedCube_->AddComponent<engine::RenderLift>())->height = kHeldLift;
    }
  }
  const auto& material = nowSelectCube ? Highlight : noHighlight;
  // The outline and the renderer are touched only when the material differs from the last one
  // applied. shownMaterial_ is set only once a renderer has taken it, so without a renderer the
  // change is tried again next frame.
  if (!material || material == shownMaterial_) return;
  // A held cube is told by its outline too: in the highlight's colour, and bolder.
  if (auto* outline = gameObject().GetComponent<engine::Outline>()) {
    // The fourth component is set to 1 whatever alpha the material's colour carries.
    outline->light = glm::vec4(glm::vec3(material->color), 1.0f);
    outline->width = nowSelectCube ? kHeldOutline : kFreeOutline;
  }
  if (auto* renderer = gameObject().GetComponent<engine::MeshRenderer>()) {
    renderer->materials.assign(1, material);
    shownMaterial_ = material;
  }
}

// Keeps each coordinate between 0 and MAX_NUM - 1: with a size of 5, a cursor at 5.0 goes back to
// 4.0. A size of zero, as PlayerInit sets without a DataManager, would put the upper bound below
// the lower, so nothing is clamped then.
void CubeController::ClampCursor() {
  if (State().MAX_NUM <= 0) return;
  engine::GameObject& cursor = gameObject();
  const Vec3 position = cursor.position();
  const Vec3 clamped = glm::clamp(position, Vec3(0.0f), Vec3(static_cast<float>(State().MAX_NUM - 1)));
  // Inside the stage (nearly every frame) the cursor is left where it is.
  if (clamped != position) cursor.SetPosition(clamped);
  // Read back from the object, not from the earlier copy, so a correction just made is included.
  State().PlayerPosition = Rounded(cursor.position());
}

// Follows the first touch only, and ignores it while a move is running.
void CubeController::TouchCamera() {
  const engine::Input& input = world().input;
  if (input.touchCount() == 0 || State().isMoving || !cameraRig) return;
  const engine::Touch& touch = input.touches().front();
  engine::FollowCamera& rig = *cameraRig;
  const float cameraValue = DataManager::instance ? DataManager::instance->cameraValue : 0.0f;
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      orbit.Stop();  // the finger takes the camera over
      // The player's camera setting adds to the base speeds: with the default 200 and 2.5, a
      // setting of 2 gives 220 and 2.75.
      rig.xAxis.maxSpeed = Xspeed + cameraValue * 10.0f;
      rig.yAxis.maxSpeed = Yspeed + cameraValue * 0.125f;
      rig.yAxis.invertInput = true;
      break;
    case engine::TouchPhase::Moved: {
      // A drag of 40 at the default sensitivity of 0.05 changes the angle by 2, added on the right
      // half of the screen and subtracted on the left.
      const float turn = touch.deltaPosition.x * touchSensitivity;
      const bool rightHalf = touch.position.x > static_cast<float>(input.screenWidth() / 2);
      rig.xAxis.value += rightHalf ? turn : -turn;
      break;
    }
    case engine::TouchPhase::Stationary: break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
      rig.xAxis.maxSpeed = 0.0f;
      rig.yAxis.maxSpeed = 0.0f;
      rig.yAxis.invertInput = false;
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Level set-up

void CubeController::PlayerInit() {
  // Puts the shared state and the cursor back to the start of a level. Both predict flags must be
  // cleared, because MoveToNext refuses every push while either is set.
  PlayState& state = State();
  state.MAX_NUM = DataManager::instance ? DataManager::instance->stageSize : 0;
  state.PlayerCanMove = true;
  hoverCube.reset();
  nowSelectCube.reset();
  state.nowSelectCubeGroup.reset();
  state.stepCount = 0;
  state.staticPredict = false;
  state.dynamicPredict = false;
  // A pair still animating belongs to the board being replaced.
  stepper.AbandonSyncMove();
  gameObject().SetPosition(Vec3(0.0f));
  state.PlayerPosition = Vec3(0.0f);
}

void CubeController::TurnCamera() {
  if (!cameraRig) return;
  // An empty result means there is no turn to apply, and the angle set by touch or by the rig
  // stands.
  if (std::optional<float> angle = orbit.Step(cameraRig->xAxis.value, world().time.deltaTime))
    cameraRig->xAxis.value = *angle;
}

void CubeController::PlayerStart() {
  orbit.Stop();
  if (cameraRig) cameraRig->ForceCameraPosition(Vec3(0.0f, 1.0f, -9.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CubeController::StartMoving() { State().isMoving = true; }

void CubeController::StopMoving() { State().isMoving = false; }

void CubeController::HideAllButtons() { SetButtonsActive(false); }

void CubeController::ShowAllButtons() { SetButtonsActive(true); }

void CubeController::SetButtonsActive(bool active) {
  for (const auto& button : buttons)
    if (button) button->SetActive(active);
}

// ---------------------------------------------------------------------------------------------
// Hover, selection and input

void CubeController::OnTriggerEnter(engine::Collider& other) {
  // Ignored while a cube is held, so the candidate cannot change under the player's hand.
  engine::GameObject& entering = other.gameObject();
  if (entering.tag != "Cube" || nowSelectCube) return;
  // A lone collider in the cell is taken to be the entering cube's own, whatever its kind. With
  // several, the first cube that is neither a finishing point nor a fire source wins, and if there
  // is none hoverCube stays as it was.
  const std::vector<engine::Collider*> found = world().physics.OverlapSphere(entering.position(), kCellQueryRadius);
  if (found.size() == 1) {
    hoverCube = &entering;
    return;
  }
  // A cell shared with a finishing point or a fire source offers the cube standing there.
  for (engine::Collider* volume : found) {
    engine::GameObject& owner = volume->gameObject();
    const Cube* cube = owner.GetComponent<Cube>();
    if (owner.tag == "Cube" && cube && cube->cubeType != CubeType::FinishingPoint &&
        cube->cubeType != CubeType::FireNew) {
      hoverCube = &owner;
      return;
    }
  }
}

void CubeController::OnTriggerExit(engine::Collider& other) {
  // The candidate survives while a cube is held, since SelectCube recognises a drop by hoverCube
  // still being the held cube.
  if (other.gameObject().tag == "Cube" && !nowSelectCube) hoverCube.reset();
}

// Looks the component up again only when the held object changes or the cached handle has gone
// null, and otherwise returns the cached one. The cache fields are mutable so that this can stay
// const.
Cube* CubeController::SelectedCube() const {
  const engine::GameObject* object = nowSelectCube.get();
  if (!object) return nullptr;
  if (object != selectedObject_ || !selectedCube_) {
    selectedObject_ = object;
    selectedCube_ = object->GetComponent<Cube>();
  }
  return selectedCube_.get();
}

// One key both picks up and puts down: pressing it with the held cube still as candidate releases
// it.
void CubeController::SelectCube() {
  PlayState& state = State();
  if (!state.PlayerCanMove || !hoverCube) return;
  Cube* candidate = hoverCube->GetComponent<Cube>();
  if (!candidate) return;
  if (!candidate->canMove) {
    engine::Log::Info("Cannot move this cube");
    CubeSound("cubeError");
    return;
  }
  // Reported after the canMove check, so a refused cube sounds an error but does not count as an
  // action. Both picking up and dropping are reported as Select.
  state.acted.Invoke({PlayAction::Kind::Select});
  if (hoverCube == nowSelectCube) {
    nowSelectCube.reset();
    state.nowSelectCubeGroup.reset();
    CubeSound("cubeDrop");
    if (goldCubeIconChanger) goldCubeIconChanger->SetNormalIcon();
    return;
  }
  CubeSound("cubePick");
  nowSelectCube = hoverCube;
  // These lists belong to the current selection and are emptied on each pick, so cubes of a
  // previous group do not linger. The wood cubes are then gathered again from the scene group
  // whose name matches the level record's group.
  state.WoodCubes.clear();
  state.WaterCubes.clear();
  state.nowSelectCubeGroup = DataManager::instance ? DataManager::instance->GetCubeGroupByCube(candidate->cubeData) : nullptr;
  engine::GameObject* cubeParent = StageBuilder::instance ? StageBuilder::instance->CubeGroups() : nullptr;
  if (state.nowSelectCubeGroup && cubeParent)
    for (engine::GameObject* group : cubeParent->children()) {
      if (group->name != state.nowSelectCubeGroup->groupName) continue;
      for (engine::GameObject* member : group->children())
        if (Cube* cube = member->GetComponent<Cube>(); cube && cube->cubeType == CubeType::WoodNew)
          state.WoodCubes.emplace_back(cube);
    }
  if (goldCubeIconChanger) goldCubeIconChanger->SetGrabbingIcon();
}

void CubeController::ShowSteps() {
  // With the keyboard lock on, the show-step key must itself be unlocked, and without a
  // DataManager that cannot be established, so nothing is shown.
  const bool allowed = !State().forceKeyboardLock ||
                       (DataManager::instance && !State().KeyLocked(DataManager::instance->showStepKey));
  Cube* selected = SelectedCube();
  if (allowed && selected && selected->cubeType == CubeType::LimitGoldM) selected->ShowUiAnimation();
}

void CubeController::Move(engine::KeyCode key) {
  if (!State().PlayerCanMove) return;
  // KeyStep takes the camera direction, so the same letter can mean a different board step after
  // the camera turns. A key with no step gives an empty result and is ignored.
  const std::optional<glm::ivec3> d = CameraPosition::KeyStep(key, CameraPosition::camDir);
  if (!d) return;
  MoveToNext(d->x, d->y, d->z);
}

void CubeController::KeyControl() {
  const engine::Input& input = world().input;
  // A controller's Start pauses as Escape does (its B presses Escape).
  const bool pause = input.GetKeyDown(engine::KeyCode::Escape) || input.GetPadDown(engine::PadButton::Start);
  // Every other control below is a key held or pressed; most frames have none.
  if (!pause && !input.anyKey() && !input.anyKeyDown()) return;
  PlayState& state = State();
  if (pause && !state.isGamePause) {
    state.pauseAsked.Invoke();
    if (cameraRig) {
      cameraRig->xAxis.maxSpeed = 0.0f;
      cameraRig->yAxis.maxSpeed = 0.0f;
      cameraRig->yAxis.invertInput = false;
    }
  }
  // Checked again after pauseAsked, so if a listener paused the game during that call, no other
  // key acts in this frame.
  if (state.isGamePause || !DataManager::instance) return;
  const DataManager& data = *DataManager::instance;
  auto forbidden = [&state](engine::KeyCode key) { return state.KeyLocked(key); };
  if (input.GetKeyDown(data.selectKey) && state.PlayerCanMove) {
    if (forbidden(data.selectKey)) return;
    SelectCube();
  }
  if (input.GetKeyDown(data.showStepKey)) {
    if (forbidden(data.showStepKey)) return;
    if (Cube* selected = SelectedCube(); selected && selected->cubeType == CubeType::LimitGoldM)
      selected->ShowUiAnimation();
  }
  // Pairs each rebindable key with the fixed letter that Move understands, so changing a binding
  // never affects KeyStep.
  const std::array<std::pair<engine::KeyCode, engine::KeyCode>, 6> directions{{
      {data.upKey, engine::KeyCode::W},
      {data.downKey, engine::KeyCode::S},
      {data.leftKey, engine::KeyCode::A},
      {data.rightKey, engine::KeyCode::D},
      {data.backKey, engine::KeyCode::Q},
      {data.frontKey, engine::KeyCode::E},
  }};
  for (auto [bound, letter] : directions) {
    if (!input.GetKey(bound)) continue;
    // A locked direction key ends the whole routine for this frame, including the orbit keys
    // below, whereas a locked orbit key is merely skipped.
    if (forbidden(bound)) return;
    Move(letter);
  }
  // Positive sides run the way the rig's angle grows: the camera goes round to its right.
  const std::array<std::pair<engine::KeyCode, int>, 2> orbits{{{data.orbitLeftKey, -1}, {data.orbitRightKey, 1}}};
  for (auto [bound, sides] : orbits) {
    if (!input.GetKeyDown(bound) || forbidden(bound)) continue;
    if (cameraRig) orbit.Start(cameraRig->xAxis.value, sides);
  }
}

// ---------------------------------------------------------------------------------------------
// Move start and cursor stepping

CubeController::Vec3 CubeController::NextMovement(int32_t x, int32_t y, int32_t z) const {
  return gameObject().position() + Vec3(x, y, z);
}

// With nothing held, the cursor steps one cell, and a step off the stage is dropped without being
// reported. With a cube held, the step becomes a push, refused while the player may not move or a
// prediction is in progress.
void CubeController::MoveToNext(int32_t x, int32_t y, int32_t z) {
  const Vec3 next = NextMovement(x, y, z);
  Cube* selected = SelectedCube();
  if (!selected) {
    if (!OutOfRange(next)) {
      gameObject().SetPosition(next);
      State().PlayerPosition = Rounded(next);
      State().acted.Invoke({PlayAction::Kind::Step, glm::ivec3(x, y, z)});
    }
    return;
  }
  if (!State().PlayerCanMove || State().staticPredict || State().dynamicPredict) return;
  State().acted.Invoke({PlayAction::Kind::Push, glm::ivec3(x, y, z)});
  // Must come before StartPush, or the undo snapshot would already contain the push's changes.
  if (onPushStarting) onPushStarting();
  stepper.StartPush(*selected, glm::ivec3(x, y, z));
}

// ---------------------------------------------------------------------------------------------
// Path prediction and the move engine

void CubeController::MovementPredict(Cube& cube, int32_t x, int32_t y, int32_t z) {
  // The board view and the predictor are built for this one call, so the controller carries
  // nothing from one prediction to the next.
  const LiveSceneQuery board = LiveSceneQuery::Current();
  PathPrediction(board, State().WaterCubes, gameObject().position()).MovementPredict(cube, glm::ivec3(x, y, z));
}

void CubeController::DynamicPredict() { stepper.DynamicPredict(); }

bool CubeController::ContainPortal(const std::vector<CubeType>& cubeTypes) {
  return PathPrediction::ContainPortal(cubeTypes);
}

bool CubeController::OutOfRange(Vec3 vec) { return PathPrediction::OutOfRange(LiveSceneQuery::Current(), vec); }

bool CubeController::IsEmpty(Vec3 vec) { return PathPrediction::IsEmpty(LiveSceneQuery::Current(), vec); }

CubeType CubeController::GetCubeType(Vec3 vec) { return PathPrediction::GetCubeType(LiveSceneQuery::Current(), vec); }

void CubeController::AdjustPortalPath(Cube& cube) { PathPrediction::AdjustPortalPath(cube); }

void CubeController::RemoveMarks(Cube& cube) { PathPrediction::RemoveMarks(cube); }

// Called from Update only when the game is not paused, so pausing also holds back the stepper's
// per-frame work.
void CubeController::MoveAllCubes() { stepper.MoveAllCubes(); }

void CubeController::MoveObjectsInSync(engine::GameObject& cube, engine::GameObject& cursor, Vec3 targetPosition,
                                       std::string_view easeType, float moveTime) {
  stepper.MoveObjectsInSync(cube, cursor, targetPosition, easeType, moveTime);
}

void CubeController::OnCubeMoveComplete() { stepper.OnCubeMoveComplete(); }

void CubeController::OnCursorMoveComplete() { stepper.OnCursorMoveComplete(); }

void CubeController::CheckMovesComplete() { stepper.CheckMovesComplete(); }

void CubeController::ProcessMoveCompletion() { stepper.ProcessMoveCompletion(); }

void CubeController::CheckNullCubeList() { State().CheckNullCubeList(); }

void CubeController::ShowWoodCubes() const { engine::Log::Info(fmt::format("{}", State().WoodCubes.size())); }

void CubeController::ShowWaterCubes() const { engine::Log::Info(fmt::format("{}", State().WaterCubes.size())); }

// ---------------------------------------------------------------------------------------------
// Board queries, sounds

PlayState& CubeController::State() { return *PlayState::instance; }

void CubeController::CubeSound(std::string_view key) {
  // Sounds are optional: without an AudioManager the call does nothing and play goes on.
  if (AudioManager::instance) AudioManager::instance->CubeSoundEffectPlayOneShot(key);
}

std::string CubeController::VectorText(Vec3 v) { return move_vectors::VectorText(v); }
