#pragma once
#include <string>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "scenes/GameTemplates.h"

// Builds the board of the current level from the level store, shows and hides it, and clears away
// the fragments of broken cubes. The latest one created is the instance.
class ObjectManager : public engine::Component {
 public:
  static engine::Handle<ObjectManager> instance;

  engine::Handle<engine::GameObject> Stage;            // carries the StageSettings
  engine::Handle<engine::GameObject> Player;           // the cursor, with the CubeController
  engine::Handle<engine::GameObject> CubeParent;       // "Cubes": one child per group
  engine::Handle<engine::GameObject> CubeCloneParent;  // "Cubes(Clone)": cubes made during play
  engine::Handle<engine::GameObject> CubeFragment;     // fragments of broken cubes
  std::string cubeTemplate = kCubeTemplatePath;
  float timer = 2.0f;  // how long a fragment stays

  void Awake() override;

  // False, with an error logged, when the stage or a cube cannot be built.
  bool InitGame();
  bool CreateAllCube();
  void StartGame();
  void ShowAllObjects();
  void HideAllObjects();

  void CleanAllFragments();
  void CleanSpecificFragments(engine::GameObject& obj);
  engine::Routine DestroyFragments(engine::Handle<engine::GameObject> obj);

  // Turns a cube's body to face its direction (and its portal exit and laser beam with it).
  void CubeSpin(engine::GameObject* Obj, CubeDirection direction);
  // Each Euler angle 0, 90 or 180 degrees, drawn independently.
  void RandomSpin(engine::GameObject* Obj);

 private:
  bool CreateCube(const CubeData& record, engine::GameObject& group);
};
