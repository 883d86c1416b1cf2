#pragma once
// The first-person look with the weapons' recoil: the look pad's movement turns the body
// (yaw) and the camera (pitch), with the pitch clamped. A recoil kick tilts the view up every
// frame until it has decayed, at 2 degrees per second; the view then settles back to where the
// player aimed, as a pistol's muzzle does after the shot. Disabled while a cutscene runs.

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class SceneObject;
class TouchPadTest;

class MouseLookRecoil : public Component {
  DM_COMPONENT(MouseLookRecoil)
 public:
  static constexpr float kRecoilDecayPerSecond = 2.0f;
  // How fast the lifted view comes back once the kick has decayed: a share of what is left
  // per second, and at least a few degrees per second so that it arrives.
  static constexpr float kReturnRate = 8.0f;
  static constexpr float kMinReturnPerSecond = 4.0f;

  float sensitivityX = 3.0f;
  float sensitivityY = 3.0f;
  bool clampVerticalRotation = true;
  float minimumY = -60.0f;
  float maximumY = 60.0f;
  bool smooth = false;
  float smoothTime = 5.0f;
  float rotationX = 0.0f;
  float rotationY = 0.0f;
  glm::quat m_CharacterTargetRot{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat m_CameraTargetRot{1.0f, 0.0f, 0.0f, 0.0f};
  Ref<SceneObject> character;
  Ref<SceneObject> cam;
  float recoil = 0.0f;
  float kick = 0.0f;  // degrees the view is lifted above the aim by the recoil
  Ref<TouchPadTest> touchpad;

  void Recoil(float amount) { recoil = amount; }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void Turn(SceneObject& target, const glm::quat& to, float dt) const;
  void FollowKick(float dt);
};

}  // namespace dm
