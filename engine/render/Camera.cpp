/*
 * Builds a camera's view and projection matrices from its object's transform and its own fields,
 * and picks the main camera of a world. WorldToScreenPoint chains both matrices with the display's
 * current size to turn a world position into pixels. Field of view, clip planes and aspect are
 * limited where they are used, so the stored fields keep the values they were given.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/WorldServices.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void Camera::Reflect(TypeBuilder<Camera>& type) {
  type.Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth);
}

glm::mat4 Camera::ViewMatrix() const {
  // Cameras look along their +Z; OpenGL's eye looks along -Z.
  const glm::mat4 rigid = glm::translate(glm::mat4(1.0f), object().Position()) * glm::mat4_cast(object().Rotation());
  // The inverse brings a point 5 units ahead to z = 5 in camera space; the scale then makes it -5,
  // in front of OpenGL's eye.
  return glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::inverse(rigid);
}

float Camera::NearPlane() const { return std::max(nearClipPlane, 0.001f); }
// Keeps the depth range from being empty or reversed: near 0.3 with far 0.1 gives a far plane of
// 0.31.
float Camera::FarPlane() const { return std::max(farClipPlane, NearPlane() + 0.01f); }

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect > 0.0f ? aspect : 1.0f,
                          NearPlane(), FarPlane());
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint) const {
  const Display& display = services().display();
  const float aspect = static_cast<float>(display.width) / static_cast<float>(std::max(display.height, 1));
  const glm::vec4 clip = ProjectionMatrix(aspect) * ViewMatrix() * glm::vec4(worldPoint, 1.0f);
  const float ahead = object().InverseTransformPoint(worldPoint).z;
  // A point level with the eye has no projection, and dividing by w would fail; only its distance
  // is returned.
  if (clip.w == 0.0f) return {0.0f, 0.0f, ahead};
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  // Maps -1..1 to pixels: at width 1280, an x of 0.5 becomes 0.75 * 1280 = 960.
  return {(ndc.x * 0.5f + 0.5f) * display.width, (ndc.y * 0.5f + 0.5f) * display.height, ahead};
}

Camera* Camera::Main(const WorldServices& world) {
  Camera* main = nullptr;
  for (Component* c : world.FindComponents(StaticType())) {
    auto* camera = static_cast<Camera*>(c);
    if (camera->IsActiveAndEnabled() && (!main || camera->depth > main->depth)) main = camera;
  }
  return main;
}

DM_REGISTER_COMPONENT(Camera)

}  // namespace dm
