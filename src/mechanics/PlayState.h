#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "mechanics/BoardState.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Signal.h"

class Cube;

// One input of the player that took effect: a cursor step, a pick-up or a letting go, a push started
// (whether or not the cube can go), a push taken back.
struct PlayAction {
  enum class Kind { Step, Select, Push, Undo };
  Kind kind = Kind::Select;
  glm::ivec3 direction{0};  // of a step or a push
};

// The state of play of one play scene, shared by the player control, the rules, the task flow and
// the interface; it ends with its scene, so a new level starts from a fresh one. It also raises
// what play asks of the layers above it, synchronously, at the point where it happens.
// The latest one created is the instance.
class PlayState : public engine::Component {
 public:
  static engine::Handle<PlayState> instance;

  // The scene's board as a value. Its field groups come into it from the live components one at a
  // time; so far it holds the live grid (the level store's cubeTypeArrayCopy) and the step count
  // and push flags below, which name its fields. Its other fields are not kept. Its cube list has
  // room for a cube in every cell, as a live stage may hold.
  BoardState board;

  int32_t MAX_NUM = 0;  // the stage's edge
  bool forceMouseLock = false;
  bool forceKeyboardLock = false;
  engine::KeyCode allowKeycode = engine::KeyCode::None;
  std::shared_ptr<CubeGroup> nowSelectCubeGroup;
  std::vector<engine::Handle<Cube>> WoodCubes;
  std::vector<engine::Handle<Cube>> WaterCubes;
  bool& PlayerCanMove = board.playerCanMove;
  bool& staticPredict = board.staticPredict;
  bool& dynamicPredict = board.dynamicPredict;
  engine::Vec3 PlayerPosition{0.0f};
  int32_t& stepCount = board.stepCount;
  int32_t hintsUsed = 0;  // in this run of the level
  bool IsHoldCube = false;
  bool isMoving = false;
  bool isGamePause = false;

  engine::Signal<> pauseAsked;             // the player asked for the pause menu
  engine::Signal<> stepTaken;              // stepCount went up
  engine::Signal<> batchCheckDue;          // judge the batch in progress in the next frame
  engine::Signal<CubeType> cubeRemoved;    // a cube of this kind left the board for good
  engine::Signal<> sceneLoaded;            // the play scene has faded in
  engine::Signal<> playStarted;            // the level, or its restart, is ready for the player
  engine::Signal<PlayAction> acted;        // an input of the player took effect

  // Widens the board's cube list and takes the live grid into the board, and gives the grid back
  // to the level store when it goes.
  void Awake() override;
  void OnDestroy() override;

  // While the tutorial holds the keyboard, only the one key it allows controls the game.
  bool KeyLocked(engine::KeyCode key) const { return forceKeyboardLock && allowKeycode != key; }

  // Removes destroyed cubes from both move lists, keeping the order of the rest.
  void CheckNullCubeList();
};
