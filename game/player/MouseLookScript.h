#pragma once
// A simpler look, used where no recoil is needed: accumulated yaw and pitch angles from the
// look pad, each wrapped and clamped, applied on top of the starting rotation. `axes` picks
// both, yaw only or pitch only.

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class TouchPadTest;

class MouseLookScript : public Component {
  DM_COMPONENT(MouseLookScript)
 public:
  enum class RotationAxes : int { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

  RotationAxes axes = RotationAxes::MouseXAndY;
  float sensitivityX = 3.0f;
  float sensitivityY = 3.0f;
  float minimumX = -360.0f;
  float maximumX = 360.0f;
  float minimumY = -60.0f;
  float maximumY = 60.0f;
  float rotationX = 0.0f;
  float rotationY = 0.0f;
  glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Ref<TouchPadTest> touchpad;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
};

}  // namespace dm
