/*
 * Builds a cube, a sphere and a flat quad on the CPU, uploads them once, and then draws many
 * copies of one of them per call. The data functions fill vertices and triangle indices, and the
 * constructor puts these into buffers and records in a vertex array per mesh how they are read. A
 * single instance buffer is shared by the three vertex arrays, and Draw refills it before each
 * draw. The constructor's mesh order, the switch in Of and the index ranges in Draw depend on each
 * other.
 */
#include "platform/GlMeshes.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace engine {
namespace {

// Uploaded to the vertex buffer as raw bytes. The constructor describes it with sizeof and
// offsetof, so a new field also needs an attribute there and in the shader.
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<GLuint> indices;
};

// Adds a unit square half a unit out along the normal, spanned by u and v. Callers pass axes with
// u x v = normal, which makes the triangles wind counter-clockwise seen from outside; culling and
// lighting rely on that. For +x, corner (0, 0) lands at (0.5, -0.5, 0.5).
void AddFace(MeshData& mesh, glm::vec3 normal, glm::vec3 u, glm::vec3 v) {
  const GLuint base = static_cast<GLuint>(mesh.vertices.size());
  const glm::vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (glm::vec2 c : corners)
    mesh.vertices.push_back({normal * 0.5f + u * (c.x - 0.5f) + v * (c.y - 0.5f), normal, c});
  // The indices count from the mesh's own vertex list, so the second face, with base 4, adds 4, 5,
  // 6, 4, 6, 7.
  for (GLuint i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

// Faces +x, -x, +z, -z, +y and last -y, so the inner face is the final six indices.
MeshData CubeData() {
  MeshData mesh;
  AddFace(mesh, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  AddFace(mesh, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  AddFace(mesh, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  AddFace(mesh, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0});
  AddFace(mesh, {0, 1, 0}, {1, 0, 0}, {0, 0, -1});
  AddFace(mesh, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
  return mesh;
}

// Rings of vertices run from the +y pole down to the -y pole, 13 rings of 21, or 273 vertices.
MeshData SphereData() {
  constexpr int kSlices = 20, kStacks = 12;
  MeshData mesh;
  for (int stack = 0; stack <= kStacks; ++stack) {
    const float phi = static_cast<float>(M_PI) * static_cast<float>(stack) / kStacks;
    // Slice 20 repeats the positions of slice 0 but with u = 1 instead of 0. Sharing those
    // vertices would squeeze the whole texture backwards into the last slice.
    for (int slice = 0; slice <= kSlices; ++slice) {
      const float theta = 2.0f * static_cast<float>(M_PI) * static_cast<float>(slice) / kSlices;
      const glm::vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      mesh.vertices.push_back({n * 0.5f, n, {static_cast<float>(slice) / kSlices, static_cast<float>(stack) / kStacks}});
    }
  }
  for (int stack = 0; stack < kStacks; ++stack)
    for (int slice = 0; slice < kSlices; ++slice) {
      // Here b is the vertex below a, one ring of 21 further on: stack 1, slice 2 gives a = 23 and
      // b = 44, so the triangles 23, 24, 44 and 24, 45, 44. They wind counter-clockwise from
      // outside, like the cube's. At the poles one triangle of each pair collapses to almost
      // nothing.
      const GLuint a = static_cast<GLuint>(stack * (kSlices + 1) + slice), b = a + kSlices + 1;
      for (GLuint i : {a, a + 1, b, a + 1, b + 1, b}) mesh.indices.push_back(i);
    }
  return mesh;
}

MeshData QuadData() {
  MeshData mesh;
  AddFace(mesh, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0});
  // The cube's -z face is pulled back into the plane z = 0, keeping its normal and texture
  // coordinates.
  for (Vertex& v : mesh.vertices) v.position.z = 0.0f;
  return mesh;
}

constexpr GLuint kInstanceLocation = 3;  // 3–6 model, 7–9 normal matrix, 10 colour, 11 params

}  // namespace

GlMeshes::GlMeshes() {
  glGenBuffers(1, &instanceBuffer_);
  // This order is the one Of maps the mesh kinds to; change both together.
  const MeshData data[] = {CubeData(), SphereData(), QuadData()};
  for (size_t k = 0; k < meshes_.size(); ++k) {
    Mesh& mesh = meshes_[k];
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data[k].vertices.size() * sizeof(Vertex)),
                 data[k].vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glGenBuffers(1, &mesh.indices);
    // The index buffer binding is part of the vertex array's state, so it has to be made while
    // this vertex array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data[k].indices.size() * sizeof(GLuint)),
                 data[k].indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(data[k].indices.size());
    // Each attribute pointer remembers the array buffer bound when it is set. From here on that
    // must be the instance buffer, not the mesh's vertices. It has no storage yet; Draw allocates
    // it under the same name, so these pointers stay valid.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    auto attribute = [](GLuint location, GLint size, size_t offset) {
      glEnableVertexAttribArray(location);
      glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(offset));
      // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
      glVertexAttribDivisor(location, 1);
    };
    // A mat4 attribute takes four locations, one per column: c = 2 feeds location 5 from the
    // model's third column.
    for (GLuint c = 0; c < 4; ++c) attribute(kInstanceLocation + c, 4, offsetof(MeshInstance, model) + c * sizeof(glm::vec4));
    attribute(kInstanceLocation + 4, 3, offsetof(MeshInstance, normal0));
    attribute(kInstanceLocation + 5, 3, offsetof(MeshInstance, normal1));
    attribute(kInstanceLocation + 6, 3, offsetof(MeshInstance, normal2));
    attribute(kInstanceLocation + 7, 4, offsetof(MeshInstance, colour));
    attribute(kInstanceLocation + 8, 4, offsetof(MeshInstance, params));
  }
  // Unbound so that a later index buffer binding does not alter the last mesh's vertex array.
  glBindVertexArray(0);
}

// The GL context that made these objects must still be current here.
GlMeshes::~GlMeshes() {
  for (Mesh& mesh : meshes_) {
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
    glDeleteVertexArrays(1, &mesh.vao);
  }
  glDeleteBuffers(1, &instanceBuffer_);
}

// A value outside the three kinds falls back to the cube.
GlMeshes::Mesh& GlMeshes::Of(MeshKind kind) {
  switch (kind) {
    case MeshKind::Cube: return meshes_[0];
    case MeshKind::Sphere: return meshes_[1];
    case MeshKind::Quad: return meshes_[2];
  }
  return meshes_[0];
}

void GlMeshes::Draw(MeshKind kind, MeshPart part, const MeshInstance* instances, int count) {
  if (count <= 0) return;
  Mesh& mesh = Of(kind);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t bytes = static_cast<size_t>(count) * sizeof(MeshInstance);
  // Room is doubled when it runs out, so slowly growing counts do not reallocate on each call: 10
  // instances reserve space for 20. The capacity never shrinks.
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances);
  GLsizei first = 0, indexCount = mesh.indexCount;
  // Five outer faces of six indices make 30, and the -y face is the last six. This holds as long
  // as CubeData adds that face last; for other kinds the part is ignored.
  if (kind == MeshKind::Cube && part == MeshPart::Outer) indexCount = 30;
  if (kind == MeshKind::Cube && part == MeshPart::Inner) first = 30, indexCount = 6;
  glBindVertexArray(mesh.vao);
  // With an index buffer bound, the pointer argument is a byte offset: index 30 starts at byte
  // 120.
  glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<size_t>(first) * sizeof(GLuint)), count);
}

}  // namespace engine
