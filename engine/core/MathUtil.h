#pragma once
// Vector helpers shared by the engine and the game. Euler angles are in degrees and apply
// the rotation about Z first, then X, then Y: yaw on top, as a first-person view expects.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace dm {

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // degrees, each in [0, 360)
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float DeltaAngle(float current, float target);  // shortest signed difference in degrees

}  // namespace dm
