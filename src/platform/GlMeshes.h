#pragma once
#include <array>

#include "platform/GlApi.h"
#include <glm/glm.hpp>

#include "platform/Render.h"

namespace engine {

// What one drawn copy of a mesh carries to the shader besides the mesh itself.
struct MeshInstance {
  glm::mat4 model;
  glm::vec3 normal0, normal1, normal2;  // columns of the normal matrix
  glm::vec4 colour;
  glm::vec4 params;  // x: edge shading, y: glow
};

// The part of a mesh a material covers: the whole, or for a two-material cube its outer faces
// (all but -y) and its inner face (-y).
enum class MeshPart { Whole, Outer, Inner };

// The three primitive meshes, each one unit across and centred on its origin (the quad lies in the
// x-y plane and faces -z), drawn many at a time.
class GlMeshes {
 public:
  GlMeshes();
  GlMeshes(const GlMeshes&) = delete;
  GlMeshes& operator=(const GlMeshes&) = delete;
  ~GlMeshes();

  void Draw(MeshKind kind, MeshPart part, const MeshInstance* instances, int count);

 private:
  struct Mesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
  };
  Mesh& Of(MeshKind kind);

  std::array<Mesh, 3> meshes_{};
  GLuint instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
};

}  // namespace engine
