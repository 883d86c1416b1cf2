#pragma once
// A camera: what it clears to, how far it sees, and its projection.

#include <glm/mat4x4.hpp>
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

  // The one view and projection of a camera: the renderer draws with them and
  // WorldToScreenPoint (name tags, the campaign's marker) places things with them, so a tag
  // sits exactly where the body is drawn. The field of view and clip planes are kept in a
  // range a projection can be made of.
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  float NearPlane() const;
  float FarPlane() const;

  // Screen pixels (origin bottom left) and distance in front of the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

  // The camera the screen shows: of the enabled cameras on active objects, the one drawn last
  // (the greatest depth; the first created among equals). None when there is no camera.
  static Camera* Main(const WorldServices& world);
};

}  // namespace dm
