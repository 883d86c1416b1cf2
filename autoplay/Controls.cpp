#include "autoplay/Controls.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "autoplay/Senses.h"
#include "engine/input/Input.h"

namespace dm::autoplay {

namespace {

constexpr float kMaxTurnPerFrame = 12.0f;  // degrees: a quick but human flick
constexpr float kDegrees = 57.2957795f;

}  // namespace

float HeadingDelta(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

float Heading(const glm::vec3& direction) { return std::atan2(direction.x, direction.z) * kDegrees; }

bool Controls::Walk(const glm::vec3& direction) {
  if (walkClaimed_) return false;
  walkClaimed_ = true;
  walk_ = direction;
  return true;
}

bool Controls::Walking() const { return glm::length(glm::vec2(walk_.x, walk_.z)) > 0.1f; }

bool Controls::LookAt(const glm::vec3& point) {
  if (lookClaimed_) return false;
  lookClaimed_ = true;
  lookAt_ = point;
  return true;
}

void Controls::Apply(Input& input, const Senses& senses) {
  // A look that nobody asked for follows the walk, as a player looks where he goes.
  if (!lookClaimed_ && glm::length(glm::vec3(walk_.x, 0.0f, walk_.z)) > 1e-3f)
    LookAt(senses.eye + glm::vec3(walk_.x, 0.0f, walk_.z));
  Steer(input, senses);
  Aim(input, senses);
  Press(input);
  walk_ = glm::vec3(0.0f);
  walkClaimed_ = lookClaimed_ = false;
  taps_.clear();
  holds_.clear();
}

void Controls::Steer(Input& input, const Senses& senses) {
  // The stick is read in the player's own frame: forward is "Vertical", right "Horizontal".
  const glm::vec3 flat(walk_.x, 0.0f, walk_.z);
  const float amount = std::min(1.0f, glm::length(flat));
  float right = 0.0f, forward = 0.0f;
  if (amount > 1e-3f) {
    const float off = HeadingDelta(senses.yaw, Heading(flat)) / kDegrees;
    right = std::sin(off) * amount;
    forward = std::cos(off) * amount;
  }
  input.SetAxis("Horizontal", right);
  input.SetAxis("Vertical", forward);
}

void Controls::Aim(Input& input, const Senses& senses) {
  // Learn how far the last motion turned the view (the stored sensitivity decides it).
  const float turned = HeadingDelta(yawBefore_, senses.yaw);
  if (std::fabs(sentPixels_) >= 2.0f && std::fabs(turned) > 1e-3f) {
    const float measured = turned / sentPixels_;
    if (measured > 0.01f && measured < 10.0f) degreesPerPixel_ += 0.5f * (measured - degreesPerPixel_);
  }
  sentPixels_ = 0.0f;
  yawBefore_ = senses.yaw;
  if (!lookClaimed_) return;
  const glm::vec3 to = lookAt_ - senses.eye;
  const float flat = glm::length(glm::vec2(to.x, to.z));
  if (flat < 1e-3f) return;
  const float yawError = std::clamp(HeadingDelta(senses.yaw, Heading(to)), -kMaxTurnPerFrame, kMaxTurnPerFrame);
  const float pitchError =
      std::clamp(std::atan2(to.y, flat) * kDegrees - senses.pitch, -kMaxTurnPerFrame, kMaxTurnPerFrame);
  const glm::vec2 pixels(yawError / degreesPerPixel_, pitchError / degreesPerPixel_);
  input.AddMouseMotion(pixels);
  sentPixels_ = pixels.x;
}

void Controls::Press(Input& input) {
  // Release what was down and is not held; a button let go this frame is pressed afresh in a
  // later one, or the game would see no new press.
  std::set<std::string> released;
  for (auto it = down_.begin(); it != down_.end();) {
    if (holds_.count(*it)) {
      ++it;
      continue;
    }
    input.SetButton(*it, false);
    released.insert(*it);
    it = down_.erase(it);
  }
  for (const std::string& b : holds_) {
    input.SetButton(b, true);
    down_.insert(b);
  }
  for (const std::string& b : taps_) {
    if (down_.count(b) || released.count(b)) continue;
    input.SetButton(b, true);
    down_.insert(b);
  }
}

void Controls::Release(Input& input) {
  for (const std::string& b : down_) input.SetButton(b, false);
  down_.clear();
  input.ClearAxis("Horizontal");
  input.ClearAxis("Vertical");
}

}  // namespace dm::autoplay
