/*
 * Scores what the autoplay player could do this frame and carries it out through Controls. In each
 * behaviour here Urgency reads the senses and returns a fixed score, or zero when there is nothing
 * to do, and may cache a target that Act then uses. Act must therefore follow a non-zero Urgency
 * on the same senses, since the cached pointers lead into their sighting lists. Timers and sides
 * kept in the members last across frames. StandardBehaviours puts these together with Hunt and
 * FollowMarker.
 */
#include "autoplay/behaviours/Behaviours.h"

#include "autoplay/behaviours/Hunt.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "autoplay/Controls.h"
#include "autoplay/Navigator.h"
#include "autoplay/Senses.h"
#include "autoplay/behaviours/FollowMarker.h"
#include "engine/world/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"

namespace dm::autoplay {

namespace {

constexpr float kTorso = 1.1f;          // where a zombie is aimed at, above its feet
constexpr float kFirearmRange = 25.0f;  // a shot further than this is a waste in the dark
constexpr float kKnifeReach = 1.4f;
constexpr float kTooClose = 2.5f;
constexpr float kHunterSight = 9.0f;

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

glm::vec3 Away(const glm::vec3& from, const glm::vec3& threat) {
  glm::vec3 d(from.x - threat.x, 0.0f, from.z - threat.z);
  const float l = glm::length(d);
  // Standing on the threat gives no direction, so a fixed one is returned. The result stays a unit
  // vector, which Evade's normalize relies on.
  return l > 1e-3f ? d / l : glm::vec3(0.0f, 0.0f, -1.0f);
}

// The nearest sighting, optionally only those a test accepts.
template <class Accept>
const Sighting* Nearest(const std::vector<Sighting>& list, const glm::vec3& from, Accept&& accept) {
  const Sighting* best = nullptr;
  float bestDistance = 0.0f;
  for (const Sighting& s : list) {
    const float d = FlatDistance(s.position, from);
    // The distance is compared before the test runs, so a costly test such as Fight's raycast is
    // skipped for anything no nearer than the best so far. With accepted sightings at 9 and 4, one
    // at 6 is never tested. On a tie the earlier one stays.
    if ((!best || d < bestDistance) && accept(s, d)) {
      best = &s;
      bestDistance = d;
    }
  }
  return best;
}

// Whether nothing but the zombie itself stands between the eye and its torso.
bool InSight(World& world, const glm::vec3& eye, const Sighting& zombie) {
  const glm::vec3 target = zombie.position + glm::vec3(0.0f, kTorso, 0.0f);
  const glm::vec3 to = target - eye;
  const float distance = glm::length(to);
  if (distance < 1e-3f) return true;
  RaycastHit hit;
  // The ray ends at the torso, so hitting nothing on the way means the line is clear.
  if (!world.physics().Raycast(eye, to / distance, distance, hit)) return true;
  // The hit collider may sit on a child object, hence the comparison by root. Another zombie in
  // the way counts as an obstacle.
  return hit.collider && hit.collider->object().Root() == zombie.object;
}

// How far, in degrees, the view is from pointing at a point.
float AimError(const Senses& s, const glm::vec3& point) {
  const glm::vec3 to = point - s.eye;
  const float flat = glm::length(glm::vec2(to.x, to.z));
  const float yaw = std::fabs(HeadingDelta(s.yaw, Heading(to)));
  const float pitch = std::fabs(std::atan2(to.y, flat) * 57.2957795f - s.pitch);
  // The worse axis decides, so a limit on the result holds for both: 2 degrees off in yaw and 6 in
  // pitch gives 6.
  return std::max(yaw, pitch);
}

// With the knife the clip reads -1, so a player without a firearm is never out of rounds.
bool OutOfRounds(const Senses& s) { return s.HasFirearm() && s.clip == 0 && s.reserve == 0; }

// ----- Unstick ----------------------------------------------------------------------------------

class Unstick : public Behaviour {
 public:
  const char* Name() const override { return "Unstick"; }
  float Urgency(const Context& c) override {
    // Two seconds stuck start a burst of 0.6 seconds. The time check keeps a running burst from
    // being extended, and if the player is still stuck afterwards the next burst goes to the other
    // side.
    if (c.navigator.StuckFor() > 2.0f && c.senses.time > until_) {
      until_ = c.senses.time + 0.6;
      side_ = -side_;
    }
    return c.senses.time < until_ ? 10.0f : 0.0f;
  }
  void Act(const Context& c, Controls& controls) override {
    const float yaw = c.senses.yaw / 57.2957795f;
    // This is the view's forward direction turned a quarter circle: at yaw 0, facing +z, it gives
    // +x or -x depending on side_.
    controls.Walk(glm::vec3(std::cos(yaw) * side_, 0.0f, -std::sin(yaw) * side_));
    controls.Tap("Jump");
  }

 private:
  double until_ = -1.0;
  float side_ = 1.0f;
};

// ----- Evade ------------------------------------------------------------------------------------

class Evade : public Behaviour {
 public:
  const char* Name() const override { return "Evade"; }
  float Urgency(const Context& c) override {
    const Senses& s = c.senses;
    // A loaded firearm lets zombies come to 2.5 units before backing off. With the knife or no
    // rounds left the distance is 6.
    const float reach = s.HasFirearm() && !OutOfRounds(s) ? kTooClose : 6.0f;
    threat_ = Nearest(s.zombies, s.position, [&](const Sighting&, float d) { return d < reach; });
    // With the knife a zombie is met, not fled, unless it is one of several.
    if (threat_ && !s.HasFirearm() && s.zombies.size() < 2) threat_ = nullptr;
    // The regenerated pogrels hunt whoever comes within 6 of them and cannot be killed.
    if (!threat_) threat_ = Nearest(s.hunters, s.position, [](const Sighting&, float d) { return d < kHunterSight; });
    return threat_ ? 8.0f : 0.0f;
  }
  void Act(const Context& c, Controls& controls) override {
    // Backing away while circling: straight back ends against the first wall.
    if (c.navigator.StuckFor() > 0.5f) side_ = -side_;
    const glm::vec3 away = Away(c.senses.position, threat_->position);
    const glm::vec3 around(-away.z * side_, 0.0f, away.x * side_);
    // Both vectors are unit length and at right angles, so the sum cannot be zero. The 0.8 bends
    // the retreat about 39 degrees off straight back.
    controls.Walk(glm::normalize(away + 0.8f * around));
  }

 private:
  const Sighting* threat_ = nullptr;
  float side_ = 1.0f;
};

// ----- Fight ------------------------------------------------------------------------------------

class Fight : public Behaviour {
 public:
  const char* Name() const override { return "Fight"; }
  float Urgency(const Context& c) override {
    const Senses& s = c.senses;
    target_ = nullptr;
    // Without rounds there is nothing to fight with, and Evade's wider reach takes over.
    if (OutOfRounds(s)) return 0.0f;
    const float range = s.HasFirearm() ? kFirearmRange : 6.0f;
    target_ = Nearest(s.zombies, s.position,
                      [&](const Sighting& z, float d) { return d < range && InSight(c.world, s.eye, z); });
    return target_ ? 6.0f : 0.0f;
  }
  void Act(const Context& c, Controls& controls) override {
    const Senses& s = c.senses;
    const glm::vec3 torso = target_->position + glm::vec3(0.0f, kTorso, 0.0f);
    controls.LookAt(torso);
    const float distance = FlatDistance(target_->position, s.position);
    if (s.HasFirearm()) {
      // The reserve cannot be empty here, since Urgency has already turned down a firearm with no
      // rounds at all.
      if (s.clip == 0) {
        controls.Tap("LoadWeapon");
        return;
      }
      if (AimError(s, torso) < 2.5f) controls.Hold("Fire1");  // the pistol fires once a second while held
      return;
    }
    // The knife: close in, and stab once the zombie is in reach.
    if (distance > kKnifeReach) controls.Walk(glm::normalize(glm::vec3(torso.x - s.position.x, 0.0f, torso.z - s.position.z)));
    // The 0.3 of slack overlaps the walk: between 1.4 and 1.7 units the player closes in and stabs
    // at once.
    if (distance <= kKnifeReach + 0.3f && AimError(s, torso) < 10.0f) controls.Hold("Fire1");
  }

 private:
  const Sighting* target_ = nullptr;
};

// ----- Reload -----------------------------------------------------------------------------------

class Reload : public Behaviour {
 public:
  const char* Name() const override { return "Reload"; }
  float Urgency(const Context& c) override {
    const Senses& s = c.senses;
    if (!s.HasFirearm() || s.reserve == 0 || s.clip > 3 || s.time < next_) return 0.0f;
    const bool calm = !Nearest(s.zombies, s.position, [](const Sighting&, float d) { return d < 12.0f; });
    // An empty clip is reloaded even with a zombie within 12 units, while one holding 1 to 3
    // rounds waits for calm. If that zombie is in sight, Fight scores higher and taps the reload
    // itself.
    return calm || s.clip == 0 ? 5.0f : 0.0f;
  }
  void Act(const Context& c, Controls& controls) override {
    controls.Tap("LoadWeapon");
    next_ = c.senses.time + 3.0;  // the reload's stages take their time
  }

 private:
  double next_ = 0.0;
};

// ----- Flashlight ---------------------------------------------------------------------------------

class Flashlight : public Behaviour {
 public:
  const char* Name() const override { return "Flashlight"; }
  float Urgency(const Context& c) override {
    const Senses& s = c.senses;
    if (s.time < next_) return 0.0f;
    load_ = s.battery < 15.0f && s.spareBatteries > 0;
    // At a charge of 1 or less the switch is left alone. Only a spare battery can then make this
    // behaviour act.
    light_ = !s.lightOn && s.battery > 1.0f;
    return load_ || light_ ? 4.0f : 0.0f;
  }
  void Act(const Context& c, Controls& controls) override {
    // When both are wanted the battery goes first, and the light waits for a later turn, at least
    // a second on.
    controls.Tap(load_ ? "LoadFlashlight" : "Flashlight");
    next_ = c.senses.time + 1.0;
  }

 private:
  bool load_ = false, light_ = false;
  double next_ = 0.0;
};

// ----- Fetching pickups and bananas ---------------------------------------------------------------

// Walks to a thing and presses "Get" there, once in a while until it is gone.
class Fetch : public Behaviour {
 protected:
  void GoAndTake(const Context& c, Controls& controls, const glm::vec3& at, float reach) {
    const glm::vec3 walk = c.navigator.Toward(c.world, c.senses, at, reach);
    controls.Walk(walk);
    // The press radius is 0.3 wider than the distance at which Toward stops the walk, so a player
    // halted at the edge still presses. For a reach of 0.4 that is 0.7 units.
    if (FlatDistance(at, c.senses.position) <= reach + 0.3f && c.senses.time >= nextPress_) {
      controls.Tap("Get");
      nextPress_ = c.senses.time + 2.5;
    }
  }

 private:
  double nextPress_ = 0.0;
};

class FetchPickUp : public Fetch {
 public:
  const char* Name() const override { return "FetchPickUp"; }
  float Urgency(const Context& c) override {
    const Senses& s = c.senses;
    auto near = [](const Sighting&, float d) { return d < 60.0f; };
    target_ = nullptr;
    if (s.battery < 40.0f) target_ = Nearest(s.batteries, s.position, near);
    // Magazines are considered only when no battery was chosen. A clip of 7 with 16 in reserve
    // makes 23, which is low enough to fetch one.
    if (!target_ && s.HasFirearm() && s.clip + s.reserve < 24) target_ = Nearest(s.magazines, s.position, near);
    return target_ ? 2.0f : 0.0f;
  }
  void Act(const Context& c, Controls& controls) override { GoAndTake(c, controls, target_->position, 0.4f); }

 private:
  const Sighting* target_ = nullptr;
};

class GatherBananas : public Fetch {
 public:
  const char* Name() const override { return "GatherBananas"; }
  float Urgency(const Context& c) override {
    const Senses& s = c.senses;
    // Keep to the banana chosen until it is gone, so as not to dither between two.
    target_ = Nearest(s.bananas, chosen_, [](const Sighting&, float d) { return d < 0.1f; });
    // chosen_ starts far off the map, so the first call matches nothing and falls through to the
    // nearest banana. The same happens once the chosen one is gone.
    if (!target_) {
      target_ = Nearest(s.bananas, s.position, [](const Sighting&, float) { return true; });
      // The position is remembered rather than the pointer, because a sighting lasts a single
      // frame.
      if (target_) chosen_ = target_->position;
    }
    return target_ ? 1.0f : 0.0f;
  }
  void Act(const Context& c, Controls& controls) override { GoAndTake(c, controls, target_->position, 0.8f); }

 private:
  const Sighting* target_ = nullptr;
  glm::vec3 chosen_{1e9f};
};

}  // namespace

// Each call builds new instances, so players do not share timers, sides or targets. The list order
// is not strictly that of the scores: Hunt comes first with 9 against Unstick's 10, and
// FollowMarker last with 1.5 against 1 for GatherBananas.
std::vector<std::unique_ptr<Behaviour>> StandardBehaviours() {
  std::vector<std::unique_ptr<Behaviour>> all;
  all.push_back(MakeHunt());
  all.push_back(std::make_unique<Unstick>());
  all.push_back(std::make_unique<Evade>());
  all.push_back(std::make_unique<Fight>());
  all.push_back(std::make_unique<Reload>());
  all.push_back(std::make_unique<Flashlight>());
  all.push_back(std::make_unique<FetchPickUp>());
  all.push_back(std::make_unique<GatherBananas>());
  all.push_back(MakeFollowMarker());
  return all;
}

}  // namespace dm::autoplay
