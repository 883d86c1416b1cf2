/*
 * Converts between Euler degrees and quaternions, and steps or blends values without passing the
 * target.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace dm {

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  // Inverse of EulerToQuat for the Y-X-Z composition.
  const float sinX = std::clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
  float x, y, z;
  // With x near 90 or -90 degrees, yaw and roll turn about the same axis and cannot be told apart.
  // Roll is set to 0 and yaw takes the whole turn.
  if (std::abs(sinX) > 0.99999f) {
    x = std::copysign(glm::half_pi<float>(), sinX);
    y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    z = 0.0f;
  } else {
    x = std::asin(sinX);
    y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    // Rounding can turn a zero angle into -0.0001, which wraps to 359.9999; this brings it back to
    // 0.
    if (deg >= 359.9995f) deg = 0.0f;
    return deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself makes repeated steps land exactly: 9.5 towards 10 by 1 gives 10.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
  const glm::vec3 delta = target - current;
  const float distance = glm::length(delta);
  // The zero test prevents a division by zero when maxDistance is negative.
  if (distance <= maxDistance || distance == 0.0f) return target;
  return current + delta / distance * maxDistance;
}

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

float DeltaAngle(float current, float target) {
  // fmod leaves less than a full turn, so one correction is enough: 350 to 10 gives -340, then 20.
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return delta;
}

}  // namespace dm
