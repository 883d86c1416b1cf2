#pragma once
// Draws the frame's interface quads over the picture: one vertex buffer, one draw call per
// run of quads that share a texture (the font atlas, whose white corner draws the panels, or
// a picture). The font atlas is uploaded the first time a frame brings it.

#include <string>

#include "engine/platform/gl/GlProgram.h"
#include "engine/platform/gl/GlStats.h"
#include "engine/render/FrameView.h"

namespace dm {

class GlResources;

class UiPass {
 public:
  explicit UiPass(GlResources& resources, ShaderDialect dialect = ShaderDialect::Desktop330);
  ~UiPass();
  const std::string& error() const { return error_; }

  void Draw(const FrameView& view, GlStats& stats);

 private:
  void UploadFont(const FontAtlas& font);

  GlResources& resources_;
  std::string error_;
  const FontAtlas* uploaded_ = nullptr;
  uint64_t uploadedVersion_ = 0;
  GLuint fontTexture_ = 0, vao_ = 0, buffer_ = 0;
  size_t bufferCapacity_ = 0;
  GlProgram program_;
};

}  // namespace dm
