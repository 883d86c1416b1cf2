#pragma once
// The on-screen marker that points at the current objective. Each frame it projects its target
// through the main camera. Its alpha is the distance to the target over `threshold`: clear at the
// target, opaque from `threshold` units on. With `clampToScreen` it stays inside the screen,
// `clampBorderSize` pixels from its edges, and an objective behind the player puts it on the edge
// toward which he should turn. The marker's own object holds its screen point: x and y in pixels
// from the bottom left, z the distance in front of the camera. When the target is gone the marker
// turns fully transparent and stops.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Reflection.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class Camera;
class Image;
class SceneObject;

class Localization : public Component {
  DM_COMPONENT(Localization)
 public:
  Ref<SceneObject> rect;
  Ref<Camera> mainCamera;
  Color a{1.0f, 1.0f, 1.0f, 1.0f};
  Ref<SceneObject> target;
  bool clampToScreen = true;
  float threshold = 10.0f;
  glm::vec3 offset{0.0f};
  glm::vec2 clampBorderSize{0.0f};

  void OnCreate() override;
  void OnFrame() override;

  // The scene's main camera: the first on an object tagged "MainCamera", else the first active one.
  static Camera* FindMainCamera(World& world);

 private:
  glm::vec3 ClampToScreen(const glm::vec3& p) const;
  void PinWidget(const glm::vec3& screen);
};

}  // namespace dm
