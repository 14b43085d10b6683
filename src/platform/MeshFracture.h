#pragma once
#include <vector>

#include <glm/vec4.hpp>

#include "platform/Object.h"

namespace engine {

// Breaks the meshes of its object into a handful of pieces that fly apart, fall and fade.
class MeshFracture : public Component {
 public:
  int piecesPerAxis = 2;  // the mesh's box is cut into this many pieces along each axis
  float speed = 2.5f;     // outward speed of the pieces
  float fadeTime = 1.2f;  // seconds until a piece is fully transparent

  // Hides this object's own meshes and puts the pieces under `container` (at the root when none).
  // The pieces are independent objects from then on; whoever made the break removes them.
  std::vector<GameObject*> Fracture(GameObject* container);
};

// One piece of a broken mesh: moves, falls, tumbles and fades to nothing.
class FracturePiece : public Component {
 public:
  Vec3 velocity{0.0f};
  Vec3 spinAxis{0.0f, 1.0f, 0.0f};
  float spinSpeed = 0.0f;  // degrees per second
  float fadeTime = 1.0f;
  glm::vec4 colour{1.0f};
  float age = 0.0f;

  static constexpr float kGravity = 9.8f;

  void Update() override;
};

}  // namespace engine
