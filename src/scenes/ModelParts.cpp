/*
 * Creates the materials and primitive parts from which the board's models are put together, with
 * AddEdgeFrame built on AddPart.
 */
#include "scenes/ModelParts.h"

#include "platform/MeshFracture.h"
#include "platform/World.h"

std::shared_ptr<engine::Material> MakeMaterial(glm::vec4 colour) {
  auto material = std::make_shared<engine::Material>();
  material->color = colour;
  // Any alpha below 1 changes the queue, so 0.99 does and exactly 1 keeps the default.
  if (colour.a < 1.0f) material->renderQueue = 3000;
  return material;
}

engine::GameObject& AddPart(engine::GameObject& parent, std::string name, engine::MeshKind mesh,
                            std::shared_ptr<engine::Material> material, glm::vec3 position, glm::vec3 scale,
                            glm::vec3 eulerDegrees) {
  engine::GameObject& part = *parent.world().CreateObject(std::move(name), &parent);
  part.SetLocalPosition(position);
  part.SetLocalScale(scale);
  part.SetLocalEulerAngles(eulerDegrees);
  auto* renderer = part.AddComponent<engine::MeshRenderer>();
  renderer->mesh = mesh;
  renderer->materials = {std::move(material)};
  // One fracture object serves all parts; being static, it outlives the renderers that keep its
  // address.
  static const engine::MeshFracture breaks;
  renderer->fracture = &breaks;
  return part;
}

void AddEdgeFrame(engine::GameObject& parent, float size, float thickness,
                  const std::shared_ptr<engine::Material>& material) {
  const float h = size / 2.0f;
  // The extra thickness closes the corners. With size 1 and thickness 0.1 the bars are centred at
  // 0.5 and are 1.1 long, so they end at 0.55, level with the outer face of the bars they meet.
  const float length = size + thickness;
  for (float a : {-h, h})
    for (float b : {-h, h}) {
      AddPart(parent, "Edge", engine::MeshKind::Cube, material, {0, a, b}, {length, thickness, thickness});
      AddPart(parent, "Edge", engine::MeshKind::Cube, material, {a, 0, b}, {thickness, length, thickness});
      AddPart(parent, "Edge", engine::MeshKind::Cube, material, {a, b, 0}, {thickness, thickness, length});
    }
}
