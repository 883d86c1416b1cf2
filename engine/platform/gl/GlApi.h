#pragma once
// OpenGL 3.3 core entry points. Mesa's and the vendors' libGL export every core function, so
// the prototypes are used directly.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
