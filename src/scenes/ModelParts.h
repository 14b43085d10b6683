#pragma once
#include <array>
#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/Object.h"
#include "platform/Render.h"

// Building blocks of the board's models: primitive parts with shared materials.

// Unit directions of a cube's six faces.
inline constexpr std::array<glm::vec3, 6> kFaces = {glm::vec3(1, 0, 0),  glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0),
                                                   glm::vec3(0, -1, 0), glm::vec3(0, 0, 1),  glm::vec3(0, 0, -1)};

// A material of that colour; a see-through colour is drawn with the transparent geometry.
std::shared_ptr<engine::Material> MakeMaterial(glm::vec4 colour);

// A primitive child that breaks apart when its cube is shattered.
engine::GameObject& AddPart(engine::GameObject& parent, std::string name, engine::MeshKind mesh,
                            std::shared_ptr<engine::Material> material, glm::vec3 position, glm::vec3 scale,
                            glm::vec3 eulerDegrees = glm::vec3(0.0f));

// The twelve edges of a box of `size` centred on the parent, as bars `thickness` wide.
void AddEdgeFrame(engine::GameObject& parent, float size, float thickness,
                  const std::shared_ptr<engine::Material>& material);
