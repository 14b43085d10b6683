#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine
class CubeParts;

// Every cube on the stage: its kind and permissions, its own level record, the visual of its kind
// and the per-move state the move engine keeps on it.
class Cube final : public engine::Component {
 public:
  engine::Handle<engine::GameObject> prototypeCube;      // the current kind's visual, under MoveSpot
  engine::Handle<engine::GameObject> prototypeCube_old;  // the visual the last kind change replaced
  engine::Handle<engine::GameObject> prototypeMoveCube;  // "MoveSpot": holds the visual, punched
  // The parts below are built by `parts` when first switched on or shown; until then they read null.
  const CubeParts* parts = nullptr;                      // set by the template
  engine::Handle<engine::GameObject> portalCollider;
  engine::Handle<engine::GameObject> LaserBeam;
  engine::Handle<engine::GameObject> selfUI;
  std::vector<engine::Handle<engine::Text>> selfUItext;  // one per face, six
  engine::Handle<engine::Animator> animator;             // found on the cube when it starts

  int32_t portal_index = 0;
  CubeType cubeType = CubeType::Gold;
  CubeType originType = CubeType::Gold;
  bool canMove = false;
  bool canRemoved = false;
  CubeData cubeData;
  bool isEvent = false;
  bool isAnimation = false;

  std::vector<glm::vec3> movePrediction;  // remaining steps, next first, in cells
  glm::vec3 predictionPos{0.0f};
  std::vector<CubeType> eventTypes;  // what each remaining step is
  glm::vec3 lastDirection{0.0f};
  int32_t moveNum = 0;
  bool moveDone = false;
  int32_t predictPriority = 0;
  int32_t movingPriority = 0;

  void Start() override;

  // False, with an error logged, when the kind's look has no template; the kind is taken all the same.
  bool LoadFromCubePrototype(const ScriptableCube& cube, int32_t portalArrayIndex, bool destroyOldCube);
  void CreateCubeData(glm::vec3 position, const std::string& groupname, int32_t moves, int32_t direction);
  void RefreshPriority();
  // The cells the cube holds: the one it stands in (both, while a slide has it between two) and,
  // when it is `moving` in a push, every cell of the path it has yet to slide, up to the one it
  // was planned to stop in.
  std::vector<glm::ivec3> HeldCells(bool moving) const;
  void DestroyArrayData();
  void ShowUiAnimation();
  void DestroyAllMesh();

  // The count the face labels show: the cube keeps it whether or not the labels are built.
  const std::string& CountText() const { return countText_; }
  void WriteCount(const std::string& text);
  void ShowCount(bool shown);
  bool CountShown() const;

  void SwitchOnPortalExit();
  void SwitchOnLaserBeam();
  // Destroys the exit volume or beam a cube put back to an earlier kind no longer has.
  void DropPartsNotOf(CubeType kind);
  // Where CubeSpin puts the exit volume and turns the beam; a part built later takes them too.
  void PlaceExit(glm::vec3 localPosition);
  void TurnBeam(engine::Quat localRotation);
  // The exit marker in the scene: the cell in front of a portal that its twin's cubes come out of.
  glm::vec3 ExitPosition() const;

  engine::Routine PunchPosition();
  engine::Routine PunchScale();
  // For animation events.
  void StartPunchPosition();
  void StartPunchScale();

  // The visual's template path for a kind; portals pick their pair's look.
  static std::string PrototypePath(CubeType type, int32_t portalArrayIndex);

 private:
  void BuildPartsOf(CubeType kind);
  void BuildCounter();

  std::string countText_;
  glm::vec3 exitPosition_{0.0f, 1.0f, 0.0f};
  engine::Quat beamRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
