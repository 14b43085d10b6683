#pragma once
#include "platform/Object.h"

namespace engine {
class World;
}

// The play scene's objects: what the level is built into.
struct PlaySceneObjects {
  engine::Handle<engine::GameObject> stage;          // "Stage": StageSettings, with its "Outline"
  engine::Handle<engine::GameObject> wall;           // "Wall": holder of the six walls
  engine::Handle<engine::GameObject> cubeFragment;   // "CubeFragment"
  engine::Handle<engine::GameObject> player;         // "Player": the cursor, with the CubeController
  engine::Handle<engine::GameObject> camera;         // "Main Camera": the rig and the wall fader
  engine::Handle<engine::GameObject> objectManager;  // "ObjectManager"
};

// Creates the board's objects, wired to each other, in the world; the level is built into them later
// (ObjectManager::InitGame). Registers the game's templates first.
PlaySceneObjects BuildPlaySceneObjects(engine::World& world);
