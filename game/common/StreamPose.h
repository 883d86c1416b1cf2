#pragma once
// The position (3 floats) and rotation (4 floats, x y z w) that lead every moving object's
// state stream.

#include <cstddef>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/net/NetTypes.h"

namespace dm::StreamPose {

inline constexpr size_t kValues = 7;

void Write(net::StreamData& out, const glm::vec3& position, const glm::quat& rotation);
// Reads the pose at `at` and moves `at` past it (to the end when too short). A pose that is
// short, not all floats, not finite or with no usable rotation is dropped: the outputs keep
// their values and false is returned.
bool Read(const net::StreamData& in, size_t& at, glm::vec3& position, glm::quat& rotation);

}  // namespace dm::StreamPose
