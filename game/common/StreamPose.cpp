/*
 * Packs a pose into seven consecutive floats of a network stream and unpacks it with checks.
 */
#include "game/common/StreamPose.h"

#include <cmath>

namespace dm::StreamPose {

void Write(net::StreamData& out, const glm::vec3& p, const glm::quat& r) {
  out.insert(out.end(), {p.x, p.y, p.z, r.x, r.y, r.z, r.w});
}

bool Read(const net::StreamData& in, size_t& at, glm::vec3& position, glm::quat& rotation) {
  if (in.size() < at + kValues) {
    at = in.size();
    return false;
  }
  float f[kValues];
  bool usable = true;
  for (size_t i = 0; i < kValues; ++i) {
    const float* v = std::get_if<float>(&in[at + i]);
    usable = usable && v && std::isfinite(*v);
    f[i] = usable ? *v : 0.0f;
  }
  // The cursor moves on before the pose is judged, so values after a rejected one still line up.
  at += kValues;
  // The constructor takes w first, while the stream carries it last.
  const glm::quat r(f[6], f[3], f[4], f[5]);
  if (!usable || glm::length(r) < 1e-3f) return false;
  position = {f[0], f[1], f[2]};
  rotation = glm::normalize(r);
  return true;
}

}  // namespace dm::StreamPose
