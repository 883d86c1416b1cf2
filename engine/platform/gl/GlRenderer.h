#pragma once
// The game's OpenGL renderer. Each frame it reads the world as it is (cameras, meshes,
// lights, render settings, camera effects, canvases, the immediate GUI's last frame) and
// draws it; it keeps GPU resources and nothing of the game's state.
//
//   scene  ->  off-screen picture  ->  blur, grading, vignette  ->  screen
//   widgets of the canvases, then the immediate GUI, over it
//
// Prepare() is the CPU half (batches, interface quads) and Submit() the GPU half, so the
// benchmark can time each.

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
class Camera;

class GlRenderer : public FrameRenderer {
 public:
  GlRenderer();
  ~GlRenderer() override;

  void Render(World& world, int width, int height) override;
  std::vector<uint8_t> ReadPixels(int& width, int& height) override;

  void Prepare(World& world, int width, int height);
  void Submit(World& world, int width, int height);
  const GlStats& LastFrame() const { return stats_; }

 private:
  void Initialise(World& world);
  void DrawImmediateGui(World& world);

  std::unique_ptr<GlResources> resources_;
  std::unique_ptr<ScenePass> scene_;
  std::unique_ptr<PostPass> post_;
  std::unique_ptr<UiPass> ui_;
  Camera* camera_ = nullptr;
  ImGuiContext* guiContext_ = nullptr;  // the context whose GL backend is set up
  GlStats stats_;
  int width_ = 0, height_ = 0;
  bool reported_ = false;
};

}  // namespace dm
