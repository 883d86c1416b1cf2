/*
 * Rebuilds the object's rotation each frame from two accumulated angles and the rotation it had at
 * the start. OnFrame reads nothing back from the object, so a local rotation written by other code
 * is replaced in the next frame. OnStart has to come first, since it captures the base rotation
 * and the stored sensitivity.
 */
#include "game/player/MouseLookScript.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/LookRules.h"
#include "game/player/TouchPadTest.h"

namespace dm {

namespace {
const glm::vec3 kUp(0, 1, 0);
const glm::vec3 kRight(1, 0, 0);

glm::quat AngleAxis(float degrees, const glm::vec3& axis) { return glm::angleAxis(glm::radians(degrees), axis); }
}  // namespace

void MouseLookScript::Reflect(TypeBuilder<MouseLookScript>& type) {
  type.Field("axes", &MouseLookScript::axes)
      .Field("sensitivityX", &MouseLookScript::sensitivityX)
      .Field("sensitivityY", &MouseLookScript::sensitivityY)
      .Field("minimumX", &MouseLookScript::minimumX)
      .Field("maximumX", &MouseLookScript::maximumX)
      .Field("minimumY", &MouseLookScript::minimumY)
      .Field("maximumY", &MouseLookScript::maximumY)
      .Field("rotationX", &MouseLookScript::rotationX)
      .Field("rotationY", &MouseLookScript::rotationY)
      .Field("originalRotation", &MouseLookScript::originalRotation)
      .Field("touchpad", &MouseLookScript::touchpad);
}

void MouseLookScript::OnCreate() {
  if (!touchpad) touchpad = Ref<TouchPadTest>(world().FindComponent<TouchPadTest>());
}

void MouseLookScript::OnStart() {
  sensitivityX = sensitivityY = LookRules::Sensitivity(world().prefs());
  // The engine has no rigid bodies, so there is no physics rotation to freeze here.
  originalRotation = object().localRotation;
}

void MouseLookScript::OnFrame() {
  const glm::vec2 axis = touchpad ? touchpad->RotAxis : glm::vec2(0.0f);
  const bool yaw = axes != RotationAxes::MouseY;
  const bool pitch = axes != RotationAxes::MouseX;
  // With limits of -360 and 360, a yaw that reaches 365 wraps to 5 and keeps turning instead of
  // sticking at 360.
  if (yaw) rotationX = LookRules::ClampAngle(rotationX + axis.x * sensitivityX, minimumX, maximumX);
  if (pitch) rotationY = LookRules::ClampAngle(rotationY + axis.y * sensitivityY, minimumY, maximumY);
  glm::quat rotation = originalRotation;
  if (yaw) rotation = rotation * AngleAxis(rotationX, kUp);
  // The negated right axis makes a positive rotationY tilt the view up. Pitch is multiplied after
  // yaw so that it turns about the right axis the yaw has already moved.
  if (pitch) rotation = rotation * AngleAxis(rotationY, -kRight);
  object().localRotation = glm::normalize(rotation);
}

DM_REGISTER_COMPONENT(MouseLookScript)

}  // namespace dm
