#include "autoplay/behaviours/FollowMarker.h"

#include <cmath>

#include "autoplay/Controls.h"
#include "autoplay/Senses.h"

namespace dm::autoplay {

namespace {

constexpr float kRadians = 0.0174532925f;
constexpr double kTakeSeconds = 2.3;  // an item is taken 2 seconds after "Get"

class FollowMarker : public Behaviour {
 public:
  const char* Name() const override { return "FollowMarker"; }
  float Urgency(const Context& c) override {
    const Senses& s = c.senses;
    return s.campaign && (s.marker || s.getPrompt || s.time < stillUntil_) ? 1.5f : 0.0f;
  }
  void Act(const Context& c, Controls& controls) override {
    const Senses& s = c.senses;
    if (s.getPrompt && s.time >= stillUntil_) {
      controls.Tap("Get");
      stillUntil_ = s.time + kTakeSeconds;
    }
    // Stand while an item is being taken, and while a companion has fallen behind: he catches
    // up, or the fight that holds him comes this way.
    if (s.time < stillUntil_ || !s.marker || s.companionFar) {
      controls.Walk(glm::vec3(0.0f));
      return;
    }
    const float heading = MarkerHeading(s) * kRadians;
    const glm::vec3 way(std::sin(heading), 0.0f, std::cos(heading));
    controls.Walk(way);
    controls.LookAt(s.eye + way * 10.0f);
  }

 private:
  double stillUntil_ = -1.0;
};

}  // namespace

float MarkerHeading(const Senses& s) {
  const float halfWidth = s.screenWidth * 0.5f;
  const float across = (s.markerScreen.x - halfWidth) / halfWidth;  // -1 left edge .. 1 right edge
  if (s.markerScreen.z < 0.0f) return s.yaw + (across >= 0.0f ? 90.0f : -90.0f);
  const float aspect = s.screenWidth / s.screenHeight;
  const float halfAcross = std::atan(std::tan(s.fieldOfView * 0.5f * kRadians) * aspect);
  return s.yaw + std::atan(across * std::tan(halfAcross)) / kRadians;
}

std::unique_ptr<Behaviour> MakeFollowMarker() { return std::make_unique<FollowMarker>(); }

}  // namespace dm::autoplay
