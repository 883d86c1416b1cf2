#pragma once
// What the two look components share: the stored sensitivity and the pitch clamp.

#include <glm/gtc/quaternion.hpp>

namespace dm {

class PreferenceStore;

class LookRules {
 public:
  static constexpr float kDefaultSensitivity = 3.0f;

  // "Sensitivity", or 3 degrees per pixel when it was never saved.
  static float Sensitivity(const PreferenceStore& prefs);
  // The rotation with its pitch (about the local x axis) held within [minimum, maximum]
  // degrees, the yaw and roll parts kept; the result is a unit quaternion.
  static glm::quat ClampPitch(const glm::quat& rotation, float minimum, float maximum);
  // Wraps an accumulated angle below -360 or above 360 by one turn, then clamps it.
  static float ClampAngle(float angle, float minimum, float maximum);
};

}  // namespace dm
