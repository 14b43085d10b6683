#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/GlMeshes.h"
#include "platform/GlProgram.h"
#include "platform/GlSprites.h"
#include "platform/GlTextures.h"

namespace engine {

class World;
class GameObject;
class Text;
class LineRenderer;
class Outline;
class ParticleEffect;

// The 3D scene seen by its camera (the last active perspective camera): lit meshes (opaque ones
// batched by mesh, see-through ones far to near), beams, particles and labels.
class GlScene {
 public:
  GlScene(GlSprites& sprites, GlText& text, std::string& error);

  bool ok() const { return meshProgram_.ok(); }
  // The camera's clear colour, which the backdrop is drawn on. The scene is drawn over that: its
  // opaque meshes first, which leave the depth they cover, then what is seen through.
  static glm::vec3 BackgroundColour(const World& world);
  void DrawOpaque(const World& world, glm::ivec2 size);
  void DrawSeeThrough();

 private:
  struct Item {
    MeshKind kind;
    MeshPart part;
    MeshInstance instance;
    int queue;
    float distance;
    bool mirrored;
  };
  struct Label {
    const Text* text;
    glm::mat4 model;
  };

  void Collect(const GameObject& object, const glm::mat4& parent);
  void AddMesh(const GameObject& object, const glm::mat4& model);
  void AddLine(const LineRenderer& line);
  void AddOutline(const Outline& outline, const glm::mat4& model);
  void DrawOutlines();
  void AddParticles(const GameObject& object, const ParticleEffect& effect, const glm::mat4& model);
  void DrawItems(std::vector<Item>& items, bool transparent);
  void DrawLabels();

  GlSprites& sprites_;
  GlText& text_;
  GlProgram meshProgram_;
  GlMeshes meshes_;
  std::vector<Item> opaque_;
  std::vector<Item> transparent_;
  std::vector<Label> labels_;
  std::vector<GlSprites::EffectVertex> dots_;
  std::vector<GlSprites::EffectVertex> beams_;
  // Outlines: the dark strokes, then the light ones, each once at full strength (where seen) and
  // once faintly (through what hides them).
  std::vector<GlSprites::EffectVertex> outlineSeen_;
  std::vector<GlSprites::EffectVertex> outlineHidden_;
  glm::mat4 viewProj_{1.0f};
  glm::vec3 eye_{0.0f};
  glm::vec3 cameraRight_{1, 0, 0};
  glm::vec3 cameraUp_{0, 1, 0};
  float time_ = 0.0f;
};

}  // namespace engine
