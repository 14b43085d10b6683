#pragma once
#include <vector>

#include <glm/vec4.hpp>

#include "platform/Object.h"

namespace engine {

// How a mesh breaks into a handful of pieces that fly apart, fall and fade. A renderer that can
// break carries one (MeshRenderer::fracture), which many renderers share.
class MeshFracture {
 public:
  int piecesPerAxis = 2;  // the mesh's box is cut into this many pieces along each axis
  float speed = 2.5f;     // outward speed of the pieces
  float fadeTime = 1.2f;  // seconds until a piece is fully transparent

  // Hides the object's own mesh and puts the pieces under `container` (at the root when none).
  // The pieces are independent objects from then on; whoever made the break removes them.
  std::vector<GameObject*> Fracture(GameObject& object, GameObject* container) const;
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
