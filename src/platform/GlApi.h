#pragma once
// The OpenGL functions the renderer calls: desktop OpenGL 3.3 through libepoxy, or OpenGL ES 3.0
// (WebGL 2) in a browser. The renderer keeps to what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

// What every shader's source follows (each source starts on a new line): the language version of
// the context and, on ES, the precisions ES leaves undefined by default. The shaders are written in
// what the two versions share.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlShaderPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;";
#else
inline constexpr const char* kGlShaderPrelude = "#version 330 core";
#endif

}  // namespace engine
