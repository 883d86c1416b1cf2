#pragma once
// A camera: what it clears to, how far it sees, and its projection.

#include <glm/vec3.hpp>

#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class Camera : public Component {
  DM_COMPONENT(Camera)
 public:
  enum class Clear { Skybox, SolidColor, DepthOnly, Nothing };
  Clear clearFlags = Clear::Skybox;
  Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  int depth = 0;

  // Screen pixels (origin bottom left) and distance in front of the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

  // The camera the screen shows: of the enabled cameras on active objects, the one drawn last
  // (the greatest depth; the first created among equals). None when there is no camera.
  static Camera* Main(const World& world);
};

}  // namespace dm
