#pragma once
// The OpenGL functions the renderer calls: desktop OpenGL 3.3 through libepoxy, or OpenGL ES 3.0
// (WebGL 2) in a browser. The renderer keeps to what both have; libepoxy serves an ES context on
// the desktop as well, which is how the desktop's tests hold the renderer to ES.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

inline bool GlContextIsEs() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return !epoxy_is_desktop_gl();
#endif
}

// What every shader's source follows (each source starts on a new line): the language version of
// the current context and, on ES, the precisions ES leaves undefined by default. The shaders are
// written in what the two versions share.
inline const char* GlShaderPrelude() {
  return GlContextIsEs() ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;"
                         : "#version 330 core";
}

}  // namespace engine
