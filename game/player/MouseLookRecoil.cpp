/*
 * Turns the look pad's movement into a yaw of the body and a pitch of the camera, with recoil laid
 * over the pitch. The aim lives in two target rotations that accumulate from frame to frame, while
 * kick is a separate lift added only to the rotation shown. Keeping them apart lets the view sink
 * back after a shot without moving the aim.
 */
#include "game/player/MouseLookRecoil.h"

#include <algorithm>

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/LookRules.h"
#include "game/player/TouchPadTest.h"

namespace dm {

void MouseLookRecoil::Reflect(TypeBuilder<MouseLookRecoil>& type) {
  type.Field("sensitivityX", &MouseLookRecoil::sensitivityX)
      .Field("sensitivityY", &MouseLookRecoil::sensitivityY)
      .Field("clampVerticalRotation", &MouseLookRecoil::clampVerticalRotation)
      .Field("minimumY", &MouseLookRecoil::minimumY)
      .Field("maximumY", &MouseLookRecoil::maximumY)
      .Field("smooth", &MouseLookRecoil::smooth)
      .Field("smoothTime", &MouseLookRecoil::smoothTime)
      .Field("rotationX", &MouseLookRecoil::rotationX)
      .Field("rotationY", &MouseLookRecoil::rotationY)
      .Field("m_CharacterTargetRot", &MouseLookRecoil::m_CharacterTargetRot)
      .Field("m_CameraTargetRot", &MouseLookRecoil::m_CameraTargetRot)
      .Field("character", &MouseLookRecoil::character)
      .Field("cam", &MouseLookRecoil::cam)
      .Field("recoil", &MouseLookRecoil::recoil)
      .Field("kick", &MouseLookRecoil::kick)
      .Field("touchpad", &MouseLookRecoil::touchpad)
      .Method("Recoil", &MouseLookRecoil::Recoil);
}

void MouseLookRecoil::OnCreate() {
  if (!touchpad) touchpad = Ref<TouchPadTest>(world().FindComponent<TouchPadTest>());
}

void MouseLookRecoil::OnStart() {
  m_CharacterTargetRot = object().localRotation;
  if (SceneObject* camera = cam.get()) m_CameraTargetRot = camera->localRotation;
  sensitivityX = sensitivityY = LookRules::Sensitivity(world().prefs());
}

void MouseLookRecoil::OnFrame() {
  const float dt = world().time().deltaTime;
  const glm::vec2 axis = touchpad ? touchpad->RotAxis : glm::vec2(0.0f);
  rotationX = axis.x * sensitivityX;
  rotationY = axis.y * sensitivityY;
  m_CharacterTargetRot = m_CharacterTargetRot * glm::angleAxis(glm::radians(rotationX), glm::vec3(0, 1, 0));
  // Dragging up tilts the view up (a negative turn about the right axis); the recoil lifts it
  // on top of the aim, so that it can come back.
  m_CameraTargetRot = m_CameraTargetRot * glm::angleAxis(glm::radians(-rotationY), glm::vec3(1, 0, 0));
  FollowKick(dt);
  glm::quat view = m_CameraTargetRot * glm::angleAxis(glm::radians(-kick), glm::vec3(1, 0, 0));
  if (clampVerticalRotation) {
    // The aim is clamped as well as the lifted view; otherwise a drag past the limit would pile up
    // and have to be undone before the view moved again. With limits of 60, an aim 58 degrees up
    // and a kick of 5 show 60, while the aim stays at 58.
    m_CameraTargetRot = LookRules::ClampPitch(m_CameraTargetRot, minimumY, maximumY);
    view = LookRules::ClampPitch(view, minimumY, maximumY);
  }
  if (SceneObject* body = character.get()) Turn(*body, m_CharacterTargetRot, dt);
  if (SceneObject* camera = cam.get()) Turn(*camera, view, dt);
}

void MouseLookRecoil::FollowKick(float dt) {
  if (recoil > 0.0f) {
    // Here recoil is the lift in degrees added each frame. A recoil of 0.1 fades in 0.05 seconds,
    // and the return begins only after that.
    kick += recoil;
    recoil -= kRecoilDecayPerSecond * dt;
    return;
  }
  // The last decay step can carry recoil below 0.
  recoil = 0.0f;
  // Above 0.5 degrees the share is the faster rate, 8 degrees per second at a kick of 1; below
  // that the fixed 4 takes over. The outer max stops the kick at 0.
  kick = std::max(0.0f, kick - std::max(kick * kReturnRate, kMinReturnPerSecond) * dt);
}

void MouseLookRecoil::Turn(SceneObject& target, const glm::quat& to, float dt) const {
  // With smoothTime 5 and a frame of 0.02 seconds, a tenth of the remaining turn is covered. The
  // clamp makes a frame longer than 0.2 seconds land on the target instead of passing it.
  target.localRotation =
      smooth ? glm::normalize(glm::slerp(target.localRotation, to, std::clamp(smoothTime * dt, 0.0f, 1.0f)))
             : glm::normalize(to);
}

DM_REGISTER_COMPONENT(MouseLookRecoil)

}  // namespace dm
