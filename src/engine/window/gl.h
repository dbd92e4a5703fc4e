#pragma once

#ifdef __EMSCRIPTEN__
// OpenGL ES 3.0 entry points: WebGL2 in the browser.
#include <GLES3/gl3.h>
#else
// OpenGL 3.3 core entry points, linked from the system's libGL (Mesa on Debian).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

namespace motorcade {

// The first line of every shader the window compiles; ShaderProgram puts it in place of the
// "#version 330 core" that the renderers' shaders are written with.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderVersionLine = "#version 300 es";
#else
inline constexpr const char* kShaderVersionLine = "#version 330 core";
#endif

}  // namespace motorcade
