#pragma once
// Draws the scene as one camera sees it: the sky or the clear colour, then every visible
// mesh, batched by mesh and material and drawn instanced (one draw call per batch), lit by
// the directional lights (sun, moon), the point lights and the spot lights (the flashlight),
// with ambient light and fog from the scene's render settings. On quality levels with
// shadows, the strongest directional light casts them over the level's shadow distance.

#include <map>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/platform/gl/GlProgram.h"
#include "engine/platform/gl/GlStats.h"
#include "engine/render/Looks.h"

namespace dm {

class World;
class Camera;
class GlResources;
struct GlMesh;
struct Asset;

glm::mat4 ViewMatrix(const Camera& camera);
glm::mat4 ProjectionMatrix(const Camera& camera, float aspect);

class ScenePass {
 public:
  ScenePass(GlResources& resources, ShaderDialect dialect = ShaderDialect::Desktop330);
  ~ScenePass();
  const std::string& error() const { return error_; }

  // Collects the batches of the frame (CPU only), then draws them into the bound framebuffer.
  void Prepare(World& world, Camera& camera, float aspect);
  void Draw(World& world, int width, int height, GlStats& stats);

 private:
  struct Batch {
    GlMesh* mesh = nullptr;
    const Asset* material = nullptr;
    std::vector<glm::mat4> instances;
    float distance = 0.0f;  // nearest instance, for ordering see-through batches back to front
    bool castShadows = false;
  };
  struct LightSet;

  const MaterialLook& Look(World& world, const Asset* material);
  void DrawSky(World& world, GlStats& stats);
  void DrawShadowMap(World& world, GlStats& stats);
  void DrawBatch(Batch& batch, GlProgram& program, GlStats& stats);
  void SetLights(World& world, GlProgram& program);
  void EnsureShadowTarget(int size);

  GlResources& resources_;
  std::string error_;
  GlProgram lit_, sky_, depth_;
  GLuint emptyVao_ = 0;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 0;
  bool shadowsOn_ = false;
  glm::mat4 shadowMatrix_{1.0f};

  std::map<std::pair<const void*, const Asset*>, Batch> batches_;
  std::map<const Asset*, MaterialLook> looks_;
  glm::mat4 view_{1.0f}, projection_{1.0f};
  glm::vec3 cameraPosition_{0.0f};
  Camera* camera_ = nullptr;
};

}  // namespace dm
