#pragma once
#include <map>
#include <string>

#include "platform/GlApi.h"
#include <glm/glm.hpp>

namespace engine {

// A linked shader program and its uniforms by name.
class GlProgram {
 public:
  GlProgram(const char* vertexSource, const char* fragmentSource, std::string& error);
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  bool ok() const { return program_ != 0; }
  void Use() const { glUseProgram(program_); }
  void Set(const char* name, float value);
  void Set(const char* name, int value);
  void Set(const char* name, glm::vec2 value);
  void Set(const char* name, glm::vec3 value);
  void Set(const char* name, glm::vec4 value);
  void Set(const char* name, const glm::mat4& value);

 private:
  GLint Location(const char* name);

  GLuint program_ = 0;
  std::map<std::string, GLint, std::less<>> locations_;
};

// A colour target of its own size (with depth when asked), for the passes of the screen look.
class GlTarget {
 public:
  GlTarget() = default;
  GlTarget(const GlTarget&) = delete;
  GlTarget& operator=(const GlTarget&) = delete;
  ~GlTarget();

  // Remade only when the size changes: true when it was.
  bool Resize(glm::ivec2 size, bool withDepth);
  void Bind() const;
  GLuint texture() const { return texture_; }
  glm::ivec2 size() const { return size_; }

 private:
  void Release();

  GLuint framebuffer_ = 0;
  GLuint texture_ = 0;
  GLuint depth_ = 0;
  glm::ivec2 size_{0};
};

}  // namespace engine
