/*
 * Turns the devices' keys into the pace, eye and caption of a watched replay. Control reads a
 * display frame's input and updates the pause, speed and camera state; FramesToPlay turns that
 * state into a number of recorded frames, and Show copies the eye and caption to the frame view.
 * Toggles act when a key goes down, judged against the input of the previous Control call, so
 * Control has to see the display frames in order.
 */
#include "engine/record/ReplayViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/world/World.h"

namespace dm::record {

namespace {

constexpr float kFlySpeed = 6.0f;          // units a second; Shift makes it four times that
constexpr float kMouseDegrees = 0.15f;     // per pixel
constexpr float kKeyDegrees = 90.0f;       // a second, with the arrow keys

}  // namespace

bool ReplayViewer::Pressed(const InputFrame& live, const char* key) const {
  return live.keys.count(key) && !previous_.keys.count(key);
}

void ReplayViewer::Control(const InputFrame& live, World& world, float seconds) {
  if (Pressed(live, "p") || Pressed(live, "space")) paused_ = !paused_;
  // A step is only noted here; FramesToPlay uses it up, so one press gives one frame.
  if (paused_ && Pressed(live, ".")) stepOnce_ = true;
  if (Pressed(live, "-") || Pressed(live, "keypad -")) speed_ = std::max(kSlowest, speed_ * 0.5f);
  if (Pressed(live, "=") || Pressed(live, "keypad +")) speed_ = std::min(kFastest, speed_ * 2.0f);
  if (Pressed(live, "c")) {
    free_ = !free_;
    if (free_) StartFreeCamera(world);
  }
  if (free_) Fly(live, seconds);
  // Has to come last: Pressed compares against the previous input, and storing it earlier would
  // hide every press.
  previous_ = live;
}

void ReplayViewer::StartFreeCamera(World& world) {
  // From where the scene's camera is, looking where it looks.
  const Camera* camera = Camera::Main(world);
  // Without a camera in the scene the free camera starts from its last position and angles.
  if (!camera) return;
  position_ = camera->object().Position();
  const glm::vec3 f = glm::normalize(camera->object().Forward());
  yaw_ = glm::degrees(std::atan2(f.x, f.z));
  // Rounding can leave a unit vector's y just above 1, where asin gives NaN; hence the clamp.
  pitch_ = glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
}

glm::quat ReplayViewer::Rotation() const {
  // Pitching up turns +Z toward +Y, which is a negative turn about +X.
  return glm::angleAxis(glm::radians(yaw_), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(-pitch_), glm::vec3(1, 0, 0));
}

void ReplayViewer::Fly(const InputFrame& live, float seconds) {
  auto held = [&](const char* key) { return live.keys.count(key) ? 1.0f : 0.0f; };
  // The mouse delta is already a distance moved, so only the arrow keys' rate is scaled by time.
  yaw_ += live.mouseDelta.x * kMouseDegrees + (held("right") - held("left")) * kKeyDegrees * seconds;
  pitch_ += live.mouseDelta.y * kMouseDegrees + (held("up") - held("down")) * kKeyDegrees * seconds;
  pitch_ = std::clamp(pitch_, -89.0f, 89.0f);
  const glm::quat r = Rotation();
  // W, A, S and D follow the view, pitch included, while E and Q move along the world's vertical.
  const glm::vec3 move = r * glm::vec3(held("d") - held("a"), 0.0f, held("w") - held("s")) +
                         glm::vec3(0.0f, held("e") - held("q"), 0.0f);
  const float fast = live.keys.count("left shift") || live.keys.count("right shift") ? 4.0f : 1.0f;
  position_ += move * kFlySpeed * fast * seconds;
}

int ReplayViewer::FramesToPlay() {
  if (paused_) return std::exchange(stepOnce_, false) ? 1 : 0;
  // The fraction left over carries to the next call: at 0.25x the sum goes 0.25, 0.5, 0.75, 1.0,
  // so every fourth call plays one frame.
  owed_ += speed_;
  const int frames = static_cast<int>(owed_);
  owed_ -= static_cast<float>(frames);
  return frames;
}

std::string ReplayViewer::Caption(int64_t played, int64_t total) const {
  char speed[16];
  std::snprintf(speed, sizeof speed, speed_ < 1.0f ? "%.2gx" : "%.0fx", speed_);
  std::string text = "REPLAY  frame " + std::to_string(played) + " / " + std::to_string(total) + "  " + speed;
  if (played >= total) text += "  (the end)";
  else if (paused_) text += "  (paused)";
  if (free_) text += "  free camera";
  return text + "   P pause  . step  - = speed  C free camera";
}

void ReplayViewer::Show(FrameViewBuilder& frontend, int64_t played, int64_t total) const {
  frontend.freeCamera.active = free_;
  frontend.freeCamera.position = position_;
  frontend.freeCamera.rotation = Rotation();
  frontend.caption = Caption(played, total);
}

}  // namespace dm::record
