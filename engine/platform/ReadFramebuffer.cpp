/*
 * Copies the current framebuffer into memory and turns its rows over. The context must be current,
 * and the first call also looks up the two OpenGL functions. A width or height of zero or less
 * gives an empty vector.
 */
#include <algorithm>

#include <SDL.h>
#include <SDL_opengl.h>

#include "engine/platform/FrameRenderer.h"

namespace dm {

std::vector<uint8_t> ReadFramebuffer(int width, int height) {
  using ReadPixelsFn = void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  using PixelStoreFn = void(APIENTRY*)(GLenum, GLint);
  static const auto readPixels = reinterpret_cast<ReadPixelsFn>(SDL_GL_GetProcAddress("glReadPixels"));
  static const auto pixelStore = reinterpret_cast<PixelStoreFn>(SDL_GL_GetProcAddress("glPixelStorei"));
  if (width <= 0 || height <= 0) return {};
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
  // The buffer has no room for row padding: at an alignment of 8, a 3-pixel row of 12 bytes would
  // take up 16.
  pixelStore(GL_PACK_ALIGNMENT, 1);
  readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's first row is the bottom one; pictures start at the top.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)),
                     pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y + 1)),
                     pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)));
  return pixels;
}

}  // namespace dm
