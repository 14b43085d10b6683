/*
 * Builds the optional parts of a cube, each under a child that starts switched off and is recorded
 * in a field of the cube. BuildCube shares one instance of this class among its cubes, which works
 * because the methods keep nothing between calls and change only the cube passed in.
 */
#include "scenes/CubeTemplateParts.h"

#include <array>

#include <fmt/format.h>

#include "events/LaserDetector.h"
#include "events/PortalDetector.h"
#include "mechanics/Cube.h"
#include "platform/Collider.h"
#include "platform/ParticleEffect.h"
#include "platform/Render.h"
#include "platform/ShownWhilePlaying.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "scenes/CollisionLayers.h"
#include "scenes/GameTemplates.h"
#include "scenes/ModelParts.h"

namespace {

using engine::GameObject;
using glm::vec3;

// For each face, the angle that turns a label (read from -z) to look out of it.
constexpr std::array<vec3, 6> kLabelTurns = {vec3(0, -90, 0), vec3(0, 90, 0), vec3(90, 0, 0),
                                             vec3(-90, 0, 0), vec3(0, 180, 0), vec3(0, 0, 0)};

GameObject& SwitchedOffChild(Cube& cube, std::string name) {
  GameObject& part = *cube.world().CreateObject(std::move(name), &cube.gameObject());
  part.SetActive(false);
  return part;
}

}  // namespace

void CubeTemplateParts::BuildPortalExit(Cube& cube) const {
  GameObject& exit = SwitchedOffChild(cube, "PortalCollider");
  // Smaller than the cube's own 0.9 box, so the volume stays 0.05 inside it on each side.
  exit.AddComponent<engine::Collider>(engine::ColliderShape::Box(vec3(0.8f)), engine::Collider::Trigger);
  exit.AddComponent<PortalDetector>()->cube = &cube;
  cube.portalCollider = &exit;
}

void CubeTemplateParts::BuildLaserBeam(Cube& cube) const {
  GameObject& beam = SwitchedOffChild(cube, "LaserBeam");
  auto* line = beam.AddComponent<engine::LineRenderer>();
  line->width = 0.08f;
  line->color = {1.0f, 0.15f, 0.1f, 1.0f};
  line->SetEnabled(false);
  beam.world().CreateObject("Glow", &beam)->AddComponent<engine::ParticleEffect>();
  GameObject& hit = *beam.world().CreateObject("HitEffect", &beam);
  hit.world().CreateObject("Sparks", &hit)->AddComponent<engine::ParticleEffect>()->playOnAwake = false;
  auto* detector = beam.AddComponent<LaserDetector>();
  detector->HitEffect = &hit;
  detector->HitOffset = 0.05f;
  // One unit more than the side BuildWall gives the largest wall panel, which is its edge plus 1.
  detector->MaxLength = static_cast<float>(kLargestWallEdge) + 2.0f;
  // Bits 8 and 9, 256 + 512 = 768; the cursor's layer is left out.
  detector->layerMask = LayerBit(kCubeLayer) | LayerBit(kWallLayer);
  cube.LaserBeam = &beam;
}

void CubeTemplateParts::BuildCounter(Cube& cube) const {
  GameObject& panel = SwitchedOffChild(cube, "SelfUI");
  // Labels are appended below, so clearing first keeps entry f the label of face f.
  cube.selfUItext.clear();
  for (size_t f = 0; f < 6; ++f) {
    GameObject& face = *cube.world().CreateObject(fmt::format("Face{}", f), &panel);
    // Half a unit out puts the label beyond the 0.9 body, whose faces lie at 0.45.
    face.SetLocalPosition(kFaces[f] * 0.5f);
    face.SetLocalEulerAngles(kLabelTurns[f]);
    auto* label = face.AddComponent<engine::Text>();
    label->colour = {0.15f, 0.08f, 0.0f, 1.0f};
    cube.selfUItext.emplace_back(label);
  }
  cube.selfUI = &panel;
  auto* show = cube.gameObject().AddComponent<engine::ShownWhilePlaying>();
  // The animator must already be on the cube; BuildCube adds it, with a ShowUI state of 2.5
  // seconds that the name below has to match.
  show->animator = cube.gameObject().GetComponent<engine::Animator>();
  show->state = "ShowUI";
  show->target = &panel;
}
