/*
 * Draws one frame in a fixed order: the scene through the post pass when there is a camera, or
 * else a black clear, then the interface, then the immediate GUI. The later layers draw over the
 * earlier ones, so the order decides what covers what. The passes add to one shared GlStats, which
 * is reset at the start of each frame.
 */
#include "engine/platform/gl/GlRenderer.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "engine/core/Log.h"
#include "engine/platform/gl/GlApi.h"
#include "engine/platform/gl/GlResources.h"
#include "engine/platform/gl/PostPass.h"
#include "engine/platform/gl/ScenePass.h"
#include "engine/platform/gl/UiPass.h"
#include "engine/render/FrameView.h"

namespace dm {

GlRenderer::GlRenderer(const std::string& assetsDir, Log& log)
    : log_(log),
      resources_(std::make_unique<GlResources>(assetsDir, log)),
      scene_(std::make_unique<ScenePass>(*resources_)),
      post_(std::make_unique<PostPass>()),
      ui_(std::make_unique<UiPass>(*resources_)) {
  // A pass that failed to build is logged, and construction carries on.
  for (const std::string* error : {&scene_->error(), &post_->error(), &ui_->error()})
    if (!error->empty()) log_.Line("Render error: " + *error);
}

// The ImGui backend shuts down for the current context, so ours is made current for the call and
// the previous one is put back afterwards. The GUI context must therefore outlive this renderer.
GlRenderer::~GlRenderer() {
  if (guiContext_) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(guiContext_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::SetCurrentContext(previous == guiContext_ ? nullptr : previous);
  }
}

void GlRenderer::Render(const FrameView& view) {
  stats_ = {};
  width_ = view.width;
  height_ = view.height;
  if (view.hasCamera) {
    post_->BeginScene(view.width, view.height);
    scene_->Draw(view, stats_);
    post_->Finish(view.post, stats_);
  } else {
    // No camera: nothing of the scene shows, as on an unlit stage.
    glViewport(0, 0, view.width, view.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  ui_->Draw(view, stats_);
  DrawImmediateGui(view);
  // GL errors are checked after the first frame only, so a lasting error does not fill the log.
  if (!reported_) {
    reported_ = true;
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) log_.Line("Render error: OpenGL error " + std::to_string(e));
  }
}

void GlRenderer::DrawImmediateGui(const FrameView& view) {
  ImDrawData* frame = view.gui;
  if (!frame || frame->CmdListsCount == 0 || !view.guiContext) return;
  ImGui::SetCurrentContext(view.guiContext);
  // Backend data belongs to an ImGui context, so setup waits for the first frame that brings one
  // with something to draw.
  if (guiContext_ != view.guiContext) {
    ImGui_ImplOpenGL3_Init("#version 330 core");
    guiContext_ = view.guiContext;
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplOpenGL3_RenderDrawData(frame);
  stats_.drawCalls += static_cast<size_t>(frame->CmdListsCount);
}

// Uses the size of the last Render; before the first one it is 0 by 0.
std::vector<uint8_t> GlRenderer::ReadPixels(int& width, int& height) {
  width = width_;
  height = height_;
  return ReadFramebuffer(width_, height_);
}

}  // namespace dm
