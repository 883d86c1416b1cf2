#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/world/World.h"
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

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint) const {
  const Display& display = world().display();
  const float aspect = static_cast<float>(display.width) / static_cast<float>(display.height);
  // Cameras look along +Z; the view matrix is the inverse of the object's transform.
  const glm::vec3 local = object().InverseTransformPoint(worldPoint);
  const glm::mat4 projection = glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
  const glm::vec4 clip = projection * glm::vec4(local.x, local.y, -local.z, 1.0f);
  if (clip.w == 0.0f) return {0.0f, 0.0f, local.z};
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * display.width, (ndc.y * 0.5f + 0.5f) * display.height, local.z};
}

Camera* Camera::Main(const World& world) {
  Camera* main = nullptr;
  for (Component* c : world.FindComponents(StaticType())) {
    auto* camera = static_cast<Camera*>(c);
    if (camera->IsActiveAndEnabled() && (!main || camera->depth > main->depth)) main = camera;
  }
  return main;
}

DM_REGISTER_COMPONENT(Camera)

}  // namespace dm
