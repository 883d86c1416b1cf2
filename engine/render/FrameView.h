#pragma once
// One frame as the screen will show it, in plain data: the camera's matrices and clear, the
// visible meshes batched by asset, the lights of the frame (walked once, chosen and bounded),
// the shadow, sky, fog and ambient settings, the camera's post effects, and the interface as
// textured quads. FrameViewBuilder makes it from the World; a GPU backend draws it and needs
// nothing else, so everything here is testable without a window.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Looks.h"
#include "engine/render/MeshRenderer.h"

struct ImDrawData;
struct ImGuiContext;

namespace dm {

struct Asset;
class FontAtlas;

// What one draw can be lit by: the sun and the moon, and the nearest lamps, muzzle flashes
// and the flashlight.
inline constexpr int kMaxDirectionalLights = 2;
inline constexpr int kMaxLocalLights = 8;

struct ViewCamera {
  glm::mat4 view{1.0f}, projection{1.0f};
  glm::vec3 position{0.0f}, forward{0.0f, 0.0f, 1.0f};
  Camera::Clear clear = Camera::Clear::Skybox;
  glm::vec3 clearColor{0.0f};
  float farPlane = 1000.0f;
};

// Every visible instance of one mesh with one material: one instanced draw.
struct MeshBatch {
  MeshShape shape = MeshShape::Box;
  const Asset* model = nullptr;     // the OBJ, when shape is Model
  const Asset* material = nullptr;
  MaterialLook look;                // the material as read (a wrong one shows magenta)
  const Asset* picture = nullptr;   // the look's texture, none for plain colour
  std::vector<glm::mat4> instances;
  float distance = 0.0f;            // nearest instance, for ordering see-through batches
  bool castShadows = false;
};

// A light of the frame, its colour already scaled by its intensity.
struct ViewLight {
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // where it shines (spot and directional)
  glm::vec3 color{0.0f};
  float range = 10.0f;
  float cosHalfAngle = -2.0f;  // spot cone; below -1 a point light
  bool IsSpot() const { return cosHalfAngle >= -1.0f; }
};

struct ViewShadow {
  bool on = false;
  int resolution = 1024;
  float distance = 0.0f;       // half the width the shadow map covers
  float strength = 1.0f;       // 0 no shadow at all, 1 the full shadow
  glm::vec3 direction{0.0f, -1.0f, 0.0f};
  glm::vec3 centre{0.0f};
};

// Falling snow round a point: the GPU places each flake from its number and the time.
struct ViewSnow {
  int count = 0;  // none when 0
  glm::vec3 top{0.0f};
  float radius = 14.0f, height = 10.0f, fallSpeed = 1.4f, flakeSize = 0.045f;
  glm::vec4 color{1.0f};
};

struct ViewEnvironment {
  glm::vec3 ambient{0.2f};
  bool fog = false;
  glm::vec3 fogColor{0.5f};
  float fogDensity = 0.01f;
  glm::vec3 zenith{0.05f, 0.07f, 0.12f}, horizon{0.08f, 0.11f, 0.19f};
  glm::vec3 skyLightToward{0.0f, 1.0f, 0.0f};  // the sun or moon in the sky: toward it
  glm::vec3 skyLightColor{0.0f};               // none without a directional light
  float stars = 0.0f;                          // 0 none, 1 a clear night's
  float clouds = 0.6f;                         // how much of the sky they cover
  float time = 0.0f;                           // seconds, for what drifts
  int textureQuality = 0;
};

// The picture's last steps: the hurt blur, the camera's grading, then always the tone
// curve, the player's brightness (a display gamma, 1 neutral) and a dither against banding.
struct PostSettings {
  float blur = 0.0f;  // how far the picture is blurred, 0 (sharp) to 1
  bool grade = false;
  ProfileLook look;
  float vignette = 0.0f;  // the graded profile's, or a Vignette effect's, whichever is stronger
  float brightness = 1.0f;
  float grain = 0.0f;  // film grain, a fraction of full scale
  float time = 0.0f;   // seconds, so the grain moves
};

// The interface: quads in window pixels (y down), in runs that share a texture.
struct InterfaceVertex {
  glm::vec2 position, uv;
  glm::vec4 color;
};
struct InterfaceRun {
  bool font = false;               // the font atlas (its white corner draws panels)
  const Asset* picture = nullptr;  // otherwise this picture, none for plain white
  size_t first = 0, count = 0;
};
struct InterfaceQuads {
  std::vector<InterfaceVertex> vertices;
  std::vector<InterfaceRun> runs;
};

struct FrameView {
  int width = 0, height = 0;
  std::string caption;  // the program's own line over the interface (a replay's), or empty
  bool hasCamera = false;  // without one nothing of the scene shows, as on an unlit stage
  ViewCamera camera;
  std::vector<const MeshBatch*> opaque;
  std::vector<const MeshBatch*> seeThrough;  // far to near
  std::vector<ViewLight> directional;        // strongest first
  std::vector<ViewLight> local;              // the spot lights first, then the nearest
  ViewShadow shadow;
  ViewEnvironment environment;
  ViewSnow snow;
  PostSettings post;
  InterfaceQuads interface;
  const FontAtlas* font = nullptr;
  ImDrawData* gui = nullptr;  // the immediate GUI's last frame, drawn over everything
  ImGuiContext* guiContext = nullptr;
};

}  // namespace dm
