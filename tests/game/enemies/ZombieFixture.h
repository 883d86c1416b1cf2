#pragma once
// A bare world with the campaign zombie of the level data, players that carry the campaign
// health component and a capsule, and wander points. There is no navigation mesh, so nothing
// moves unless a test moves it: distances are exactly what a test sets.

#include <gtest/gtest.h>

#include <string>

#include <glm/vec3.hpp>

#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/PogrelZombieIAOffline.h"
#include "game/player/PlayerHealthOffline.h"

namespace dm::testing {

class ZombieFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  SceneObject& AddPlayer(const std::string& name, const glm::vec3& at) {
    SceneObject& p = world.CreateObject(name);
    p.tag = "Player";
    p.SetPosition(at);
    p.AddComponent<PlayerHealthOffline>();
    auto& capsule = p.AddComponent<CapsuleCollider>();
    capsule.center = {0.0f, 1.0f, 0.0f};
    return p;
  }
  SceneObject& AddWanderPoint(const glm::vec3& at) {
    SceneObject& p = world.CreateObject("RandomPos" + std::to_string(++points_));
    p.tag = "RandomPos";
    p.SetPosition(at);
    return p;
  }
  // The campaign zombie at `at`, facing +z; `storedDistance` is the level's `distance`.
  PogrelZombieIAOffline& AddZombie(const glm::vec3& at, float storedDistance = 0.0f) {
    SceneObject* z = world.Instantiate("PogrelZombieOffline", at, glm::quat(1, 0, 0, 0));
    EXPECT_NE(z, nullptr);
    auto* brain = z->GetComponent<PogrelZombieIAOffline>();
    brain->distance = storedDistance;
    return *brain;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

  World world;

 private:
  int points_ = 0;
};

}  // namespace dm::testing
