#pragma once
#include <string>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "mechanics/StageBuilder.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "scenes/GameTemplates.h"

// Builds the board of the current level from the level store, shows and hides it, and clears away
// the fragments of broken cubes. The latest one created is the instance.
class ObjectManager : public engine::Component, public StageBuilder {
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
  bool InitGame() override;
  bool CreateAllCube();
  void StartGame() override;
  void ShowAllObjects() override;
  void HideAllObjects() override;

  void CleanAllFragments();
  void CleanSpecificFragments(engine::GameObject& obj) override;
  engine::Routine DestroyFragments(engine::Handle<engine::GameObject> obj);

  void CubeSpin(engine::GameObject* Obj, CubeDirection direction) override;
  // Each Euler angle 0, 90 or 180 degrees, drawn independently.
  void RandomSpin(engine::GameObject* Obj);

  engine::GameObject* CubeGroups() const override { return CubeParent.get(); }
  engine::GameObject* CubesMadeInPlay() const override { return CubeCloneParent.get(); }
  engine::GameObject* Fragments() const override { return CubeFragment.get(); }

 private:
  bool CreateCube(const CubeData& record, engine::GameObject& group);
};
