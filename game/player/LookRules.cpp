#include "game/player/LookRules.h"

#include <algorithm>
#include <cmath>

#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"

namespace dm {

float LookRules::Sensitivity(const PreferenceStore& prefs) {
  return GetFloatOr(prefs, PrefKeys::Sensitivity, kDefaultSensitivity);
}

glm::quat LookRules::ClampPitch(const glm::quat& rotation, float minimum, float maximum) {
  // Exactly upside down there is no pitch to read; the rotation is left as it is.
  if (rotation.w == 0.0f) return rotation;
  glm::quat q = rotation;
  q.x /= q.w;
  q.y /= q.w;
  q.z /= q.w;
  q.w = 1.0f;
  float pitch = 2.0f * glm::degrees(std::atan(q.x));
  pitch = std::clamp(pitch, minimum, maximum);
  q.x = std::tan(glm::radians(pitch) * 0.5f);
  return glm::normalize(q);
}

float LookRules::ClampAngle(float angle, float minimum, float maximum) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, minimum, maximum);
}

}  // namespace dm
