#pragma once
// The game's OpenGL renderer. Each frame it draws the FrameView it is given (the frontend,
// engine/render/FrameViewBuilder, has read the world); it keeps GPU resources and nothing of
// the game's state.
//
//   scene  ->  off-screen picture  ->  blur, grading, vignette  ->  screen
//   interface quads, then the immediate GUI, over it

#include <memory>
#include <string>

#include "engine/platform/FrameRenderer.h"
#include "engine/platform/gl/GlStats.h"

struct ImGuiContext;

namespace dm {

class GlResources;
class ScenePass;
class PostPass;
class UiPass;

class GlRenderer : public FrameRenderer {
 public:
  GlRenderer(const std::string& assetsDir, Log& log);
  ~GlRenderer() override;

  void Render(const FrameView& view) override;
  std::vector<uint8_t> ReadPixels(int& width, int& height) override;
  const GlStats& LastFrame() const { return stats_; }

 private:
  void DrawImmediateGui(const FrameView& view);

  Log& log_;
  std::unique_ptr<GlResources> resources_;
  std::unique_ptr<ScenePass> scene_;
  std::unique_ptr<PostPass> post_;
  std::unique_ptr<UiPass> ui_;
  ImGuiContext* guiContext_ = nullptr;  // the context whose GL backend is set up
  GlStats stats_;
  int width_ = 0, height_ = 0;
  bool reported_ = false;
};

}  // namespace dm
