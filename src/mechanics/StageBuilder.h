#pragma once
#include "data/Enums.h"
#include "platform/Object.h"

// The builder and holder of the play scene's stage objects, as play reaches it; the scene's builder
// (ObjectManager) records itself here.
class StageBuilder {
 public:
  static inline engine::Handle<StageBuilder> instance;

  // False, with an error logged, when the stage or a cube cannot be built.
  virtual bool InitGame() = 0;
  virtual void StartGame() = 0;
  virtual void HideAllObjects() = 0;
  virtual void ShowAllObjects() = 0;
  // Turns a cube's body to face its direction (and its portal exit and laser beam with it).
  virtual void CubeSpin(engine::GameObject* Obj, CubeDirection direction) = 0;
  // Clears a fragment of a broken cube away after a while.
  virtual void CleanSpecificFragments(engine::GameObject& obj) = 0;
  // The holders of the cube groups (one child per group), of the cubes made during play and of the
  // fragments of broken cubes.
  virtual engine::GameObject* CubeGroups() const = 0;
  virtual engine::GameObject* CubesMadeInPlay() const = 0;
  virtual engine::GameObject* Fragments() const = 0;

 protected:
  ~StageBuilder() = default;
};
