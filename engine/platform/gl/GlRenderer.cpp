#include "engine/platform/gl/GlRenderer.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "engine/world/World.h"
#include "engine/platform/gl/GlApi.h"
#include "engine/platform/gl/GlResources.h"
#include "engine/platform/gl/PostPass.h"
#include "engine/platform/gl/ScenePass.h"
#include "engine/platform/gl/UiPass.h"
#include "engine/render/Camera.h"
#include "engine/ui/ImmediateGui.h"

namespace dm {
namespace {
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  if (guiContext_) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(guiContext_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::SetCurrentContext(previous == guiContext_ ? nullptr : previous);
  }
}

void GlRenderer::Initialise(World& world) {
  if (resources_) return;
  resources_ = std::make_unique<GlResources>(world.assetsDir(), world.log());
  scene_ = std::make_unique<ScenePass>(*resources_);
  post_ = std::make_unique<PostPass>();
  ui_ = std::make_unique<UiPass>(*resources_, kFontFile);
  for (const std::string* error : {&scene_->error(), &post_->error(), &ui_->error()})
    if (!error->empty()) world.log().Line("Render error: " + *error);
}

void GlRenderer::Prepare(World& world, int width, int height) {
  Initialise(world);
  camera_ = Camera::Main(world);  // the active, enabled camera of highest depth draws
  if (camera_) scene_->Prepare(world, *camera_, static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
  ui_->Prepare(world, width, height);
}

void GlRenderer::Submit(World& world, int width, int height) {
  stats_ = {};
  width_ = width;
  height_ = height;
  if (camera_) {
    post_->BeginScene(width, height);
    scene_->Draw(world, width, height, stats_);
    post_->Finish(PostSettingsOf(world, camera_), stats_);
  } else {
    // No camera: nothing of the scene shows, as on an unlit stage.
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  ui_->Draw(width, height, stats_);
  DrawImmediateGui(world);
  if (!reported_) {
    reported_ = true;
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) world.log().Line("Render error: OpenGL error " + std::to_string(e));
  }
}

void GlRenderer::Render(World& world, int width, int height) {
  Prepare(world, width, height);
  Submit(world, width, height);
}

void GlRenderer::DrawImmediateGui(World& world) {
  ImDrawData* frame = world.gui().LastFrame();
  if (!frame || frame->CmdListsCount == 0) return;
  world.gui().MakeCurrent();
  if (guiContext_ != world.gui().Context()) {
    ImGui_ImplOpenGL3_Init("#version 330 core");
    guiContext_ = world.gui().Context();
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplOpenGL3_RenderDrawData(frame);
  stats_.drawCalls += static_cast<size_t>(frame->CmdListsCount);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int& width, int& height) {
  width = width_;
  height = height_;
  return ReadFramebuffer(width_, height_);
}

}  // namespace dm
