/*
 * Swaps a visible mesh for a grid of small copies of it that fly apart. Fracture hides the source,
 * then places each copy at the centre of its cell and gives it a material of its own and a
 * FracturePiece. From then on that component's Update moves, turns and fades the piece without the
 * source object.
 */
#include "platform/MeshFracture.h"

#include <algorithm>
#include <memory>

#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/World.h"

namespace engine {
namespace {

Vec3 WorldScale(const GameObject& object) {
  Vec3 scale{1.0f};
  for (const GameObject* o = &object; o; o = o->parent()) scale *= o->localScale();
  return scale;
}

// The vertical part is never negative, so the scatter leans upwards.
Vec3 Jitter() { return {Random::Range(-0.5f, 0.5f), Random::Range(0.0f, 1.0f), Random::Range(-0.5f, 0.5f)}; }

}  // namespace

std::vector<GameObject*> MeshFracture::Fracture(GameObject& object, GameObject* container) const {
  std::vector<GameObject*> pieces;
  MeshRenderer* source = object.GetComponent<MeshRenderer>();
  // A hidden renderer yields no pieces, so a second call on a broken object does nothing.
  if (!source || !source->enabled()) return pieces;
  source->SetEnabled(false);

  World& w = object.world();
  const int k = std::max(1, piecesPerAxis);
  const Vec3 pieceScale = WorldScale(object) / static_cast<float>(k);
  const Vec3 centre = object.position();
  const Material& look = source->material();
  for (int x = 0; x < k; ++x)
    for (int y = 0; y < k; ++y)
      for (int z = 0; z < k; ++z) {
        // Cell centre in a unit box around the origin: with k = 2, index 0 gives 0.25 - 0.5 =
        // -0.25 and index 1 gives 0.25.
        Vec3 local = (Vec3(x, y, z) + 0.5f) / static_cast<float>(k) - 0.5f;
        GameObject* piece = w.CreateObject("Fragment");
        piece->SetPosition(object.TransformPoint(local));
        piece->SetRotation(object.rotation());
        piece->SetLocalScale(pieceScale);
        auto* renderer = piece->AddComponent<MeshRenderer>();
        renderer->mesh = source->mesh;
        renderer->castShadows = false;
        renderer->materials = {std::make_shared<Material>(look)};  // each piece fades on its own
        renderer->material().renderQueue = 3000;
        auto* motion = piece->AddComponent<FracturePiece>();
        Vec3 outward = piece->position() - centre;
        // With an odd k the middle piece sits at the centre, where there is no direction to
        // normalise, so it goes straight up.
        outward = glm::length(outward) > 1e-5f ? glm::normalize(outward) : Vec3(0, 1, 0);
        motion->velocity = (outward + Jitter()) * speed;
        // The fixed 1 keeps the axis from having zero length.
        motion->spinAxis = glm::normalize(Vec3(Random::Range(-1.0f, 1.0f), 1.0f, Random::Range(-1.0f, 1.0f)));
        motion->spinSpeed = Random::Range(90.0f, 360.0f);
        motion->fadeTime = fadeTime;
        motion->colour = look.color;
        if (container) piece->SetParent(container, true);
        pieces.push_back(piece);
      }
  return pieces;
}

void FracturePiece::Update() {
  const float dt = world().time.deltaTime;
  GameObject& self = gameObject();
  velocity.y -= kGravity * dt;
  self.SetPosition(self.position() + velocity * dt);
  // Multiplied from the left, so spinAxis is a world axis.
  self.SetRotation(glm::angleAxis(glm::radians(spinSpeed * dt), spinAxis) * self.rotation());
  age += dt;
  if (auto* renderer = self.GetComponent<MeshRenderer>()) {
    // With fadeTime 1.2 and age 0.3, 0.75 of the alpha is left. A fadeTime of zero hides the piece
    // at its first update.
    float left = fadeTime > 0.0f ? std::clamp(1.0f - age / fadeTime, 0.0f, 1.0f) : 0.0f;
    renderer->material().color = glm::vec4(glm::vec3(colour), colour.a * left);
  }
}

}  // namespace engine
