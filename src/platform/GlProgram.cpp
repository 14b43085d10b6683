/*
 * Compiles and links shader pairs, sets their uniforms by name, and manages off-screen colour
 * targets. A program that fails to build keeps the id 0 and leaves its log in the caller's error
 * string, so ok() has to be checked before use. Uniform setters write to whichever program is
 * current, so Use comes before Set. A target is sized with Resize, made current with Bind, and
 * later read through its texture.
 */
#include "platform/GlProgram.h"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {

// Returns 0 on failure, with the log in error; on success error is left untouched.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  // GL joins the strings in order, so the prelude comes before the source's first line.
  const char* parts[] = {GlShaderPrelude(), source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed byte is kept, so an empty log still gives a terminated string.
  std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  error = std::string("shader: ") + log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
  // The fragment shader is not compiled after a vertex failure, so error keeps the first message.
  GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
  if (!fragment) {
    if (vertex) glDeleteShader(vertex);
    return;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // The shaders stay attached, so GL just marks them here and frees them along with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    // Zeroed and of fixed size: a longer link log is cut short but still terminated.
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(program_);
    program_ = 0;
  }
}

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

// Asks GL once per name and remembers the answer, including -1 for a name the linked program does
// not use. GL ignores a uniform set at -1, so setting one that was optimised away does nothing.
GLint GlProgram::Location(const char* name) {
  auto it = locations_.find(name);
  if (it == locations_.end()) it = locations_.emplace(name, glGetUniformLocation(program_, name)).first;
  return it->second;
}

void GlProgram::Set(const char* name, float value) { glUniform1f(Location(name), value); }
// Serves sampler units and shader bools as well as ints.
void GlProgram::Set(const char* name, int value) { glUniform1i(Location(name), value); }
void GlProgram::Set(const char* name, glm::vec2 value) { glUniform2fv(Location(name), 1, glm::value_ptr(value)); }
void GlProgram::Set(const char* name, glm::vec3 value) { glUniform3fv(Location(name), 1, glm::value_ptr(value)); }
void GlProgram::Set(const char* name, glm::vec4 value) { glUniform4fv(Location(name), 1, glm::value_ptr(value)); }
void GlProgram::Set(const char* name, const glm::mat4& value) {
  // GL_FALSE means no transposing: glm stores matrices by column, as GL expects.
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

GlTarget::~GlTarget() { Release(); }

void GlTarget::Release() {
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  // Zeroed ids make a second Release harmless and tell Resize that nothing exists, since size_
  // keeps its old value.
  depth_ = texture_ = framebuffer_ = 0;
}

bool GlTarget::Resize(glm::ivec2 size, bool withDepth) {
  // GL has no use for an empty target, and a caller's division can yield one: 3 / 4 is 0, which
  // becomes 1.
  size = glm::max(size, glm::ivec2(1));
  if (size == size_ && framebuffer_) return false;
  Release();
  size_ = size;
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // No pixels are given, so the contents are undefined until something is drawn. The new
  // framebuffer is left bound, but the viewport is not set; Bind does both.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // GL's default minifying filter wants mipmaps, and without them this texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Reads past the border repeat the edge pixel, so a blur does not bring in the opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  if (withDepth) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  return true;
}

void GlTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_.x, size_.y);
}

}  // namespace engine
