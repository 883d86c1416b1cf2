/*
 * Clears the frame to one colour through three OpenGL functions looked up at run time. Render
 * remembers the size it was given and ReadPixels passes that size to ReadFramebuffer, so a read
 * covers the frame last rendered. Both need the OpenGL context current.
 */
#include "engine/platform/ClearRenderer.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "engine/render/FrameView.h"

namespace dm {

namespace {

// The few entry points this file needs, looked up once the context exists, so the platform
// library does not itself link libGL.
struct ClearFunctions {
  void(APIENTRY* viewport)(GLint, GLint, GLsizei, GLsizei);
  void(APIENTRY* clearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
  void(APIENTRY* clear)(GLbitfield);
};

// The table is filled on the first call and kept from then on, so the context must exist by that
// time.
const ClearFunctions& Gl() {
  static const ClearFunctions functions = {
      reinterpret_cast<decltype(ClearFunctions::viewport)>(SDL_GL_GetProcAddress("glViewport")),
      reinterpret_cast<decltype(ClearFunctions::clearColor)>(SDL_GL_GetProcAddress("glClearColor")),
      reinterpret_cast<decltype(ClearFunctions::clear)>(SDL_GL_GetProcAddress("glClear")),
  };
  return functions;
}

}  // namespace

void ClearRenderer::Render(const FrameView& view) {
  width_ = view.width;
  height_ = view.height;
  const glm::vec3 colour = view.hasCamera ? view.camera.clearColor : view.environment.fogColor;
  Gl().viewport(0, 0, view.width, view.height);
  Gl().clearColor(colour.r, colour.g, colour.b, 1.0f);
  Gl().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Before the first Render the size is 0 by 0, for which ReadFramebuffer returns an empty vector.
std::vector<uint8_t> ClearRenderer::ReadPixels(int& width, int& height) {
  width = width_;
  height = height_;
  return ReadFramebuffer(width_, height_);
}

}  // namespace dm
