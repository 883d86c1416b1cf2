#pragma once
// The scene is drawn into an off-screen picture, then copied to the screen through the
// frame's post settings: the hurt blur (an enabled ScreenBlur on the camera) and the enabled
// post-processing profile's grading and vignette, then the tone curve and the brightness.

#include <string>

#include "engine/platform/gl/GlProgram.h"
#include "engine/platform/gl/GlStats.h"
#include "engine/render/FrameView.h"

namespace dm {

class PostPass {
 public:
  explicit PostPass(ShaderDialect dialect = ShaderDialect::Desktop330);
  ~PostPass();
  const std::string& error() const { return error_; }

  // Binds the off-screen picture of this size for the scene to draw into.
  void BeginScene(int width, int height);
  // Draws it to the bound default framebuffer with the effects.
  void Finish(const PostSettings& settings, GlStats& stats);

 private:
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
  };
  void Resize(int width, int height);
  void Blur(GlStats& stats);

  std::string error_;
  GlProgram composite_, blur_;
  GLuint vao_ = 0;
  Target scene_, half_[2];
  int width_ = 0, height_ = 0;
  GLint screenFbo_ = 0;
};

}  // namespace dm
