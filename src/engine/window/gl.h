#pragma once

// OpenGL 3.3 core entry points, linked from the system's libGL (Mesa on Debian).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
