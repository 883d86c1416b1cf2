#pragma once
// How a replay is watched in the window: pause, speed and a free camera, worked with keys the
// replayed game never sees (the recording's input stands in for the devices'). It only reads
// the devices' input and the scene's camera, and writes the frame view's own eye and caption:
// nothing it does reaches the world, so a watched replay ends as a headless one does.
//
//   P or Space   pause and go on            . (paused)   one frame on
//   - and =      half and twice the speed, from 0.25x to 4x
//   C            the free camera on and off: W A S D fly, Q and E down and up, Shift faster,
//                the mouse (while the game holds the cursor) or the arrow keys look

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/input/Input.h"
#include "engine/render/FrameViewBuilder.h"

namespace dm {

class World;

namespace record {

class ReplayViewer {
 public:
  static constexpr float kSlowest = 0.25f, kFastest = 4.0f;

  // Reads this display frame's keys (`live`: what the devices said) over `seconds` of time.
  void Control(const InputFrame& live, World& world, float seconds);
  // How many recorded frames to play in this display frame: none while paused, one at the
  // usual speed, several when faster, one every few display frames when slower.
  int FramesToPlay();
  // The eye and caption for this display frame.
  void Show(FrameViewBuilder& frontend, int64_t played, int64_t total) const;

  bool paused() const { return paused_; }
  float speed() const { return speed_; }
  bool freeCamera() const { return free_; }
  const glm::vec3& eye() const { return position_; }
  std::string Caption(int64_t played, int64_t total) const;

 private:
  bool Pressed(const InputFrame& live, const char* key) const;
  void StartFreeCamera(World& world);
  void Fly(const InputFrame& live, float seconds);
  glm::quat Rotation() const;

  InputFrame previous_;
  bool paused_ = false, free_ = false, stepOnce_ = false;
  float speed_ = 1.0f, owed_ = 0.0f;
  glm::vec3 position_{0.0f};
  float yaw_ = 0.0f, pitch_ = 0.0f;  // degrees
};

}  // namespace record
}  // namespace dm
