#pragma once
// Draws the scene of a frame view: the sky or the clear colour, then every batch of meshes
// drawn instanced (one draw call per batch), lit by the frame's directional lights (sun,
// moon), point lights and spot lights (the flashlight), with ambient light and fog. When the
// view asks for a shadow, the chosen directional light casts it from a shadow map; when it
// has a snowfall, the flakes fall through it.

#include <string>

#include <glm/mat4x4.hpp>

#include "engine/platform/gl/GlProgram.h"
#include "engine/platform/gl/GlStats.h"
#include "engine/render/FrameView.h"

namespace dm {

class GlResources;
struct GlMesh;

class ScenePass {
 public:
  ScenePass(GlResources& resources, ShaderDialect dialect = ShaderDialect::Desktop330);
  ~ScenePass();
  const std::string& error() const { return error_; }

  // Draws into the bound framebuffer.
  void Draw(const FrameView& view, GlStats& stats);

 private:
  GlMesh& MeshOf(const MeshBatch& batch);
  void DrawSky(const FrameView& view, GlStats& stats);
  void DrawShadowMap(const FrameView& view, GlStats& stats);
  void DrawSnow(const FrameView& view, GlStats& stats);
  // With `lit` the batch's material is bound for the lit program; without, only its shape.
  void DrawBatch(const MeshBatch& batch, bool lit, int textureQuality, GlStats& stats);
  void SetLights(const FrameView& view, GlProgram& program);
  void EnsureShadowTarget(int size);

  GlResources& resources_;
  std::string error_;
  GlProgram lit_, sky_, depth_, snow_;
  GLuint emptyVao_ = 0;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 0;
  bool shadowOn_ = false;
  glm::mat4 shadowMatrix_{1.0f};
};

}  // namespace dm
