#include "autoplay/behaviours/Hunt.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "autoplay/Controls.h"
#include "autoplay/Navigator.h"
#include "autoplay/Senses.h"

namespace dm::autoplay {

namespace {

// The strike carries the creature's attack volume about two units ahead.
constexpr float kStrikeReach = 2.0f;
// Within this much of straight ahead, a strike meets its target.
constexpr float kStrikeCone = 25.0f;

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class Hunt : public Behaviour {
 public:
  const char* Name() const override { return "Hunt"; }
  float Urgency(const Context& c) override {
    const Senses& s = c.senses;
    target_ = nullptr;
    if (!s.creature) return 0.0f;
    float best = 0.0f;
    for (const Sighting& p : s.prey) {
      const float d = FlatDistance(p.position, s.position);
      if (!target_ || d < best) {
        target_ = &p;
        best = d;
      }
    }
    distance_ = best;
    // Above everything a player does (the creature has nothing to fear and nothing to
    // gather), except getting unstuck.
    return target_ ? 9.0f : 0.0f;
  }
  void Act(const Context& c, Controls& controls) override {
    const Senses& s = c.senses;
    controls.LookAt(target_->position);
    if (!s.running) controls.Tap("Sprint");
    if (distance_ > kStrikeReach * 0.6f)
      controls.Walk(c.navigator.Toward(c.world, s, target_->position, kStrikeReach * 0.5f));
    const float off = std::fabs(HeadingDelta(s.yaw, Heading(target_->position - s.position)));
    if (distance_ < kStrikeReach && off < kStrikeCone) controls.Hold("Fire1");
  }

 private:
  const Sighting* target_ = nullptr;
  float distance_ = 0.0f;
};

}  // namespace

std::unique_ptr<Behaviour> MakeHunt() { return std::make_unique<Hunt>(); }

}  // namespace dm::autoplay
