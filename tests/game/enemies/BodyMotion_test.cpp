// The shipped bodies move their limbs: what the renderer draws is each limb object's world
// transform, so these tests read exactly that. A walking zombie swings its legs from frame to
// frame, its strike is wound up before the attack volume reaches out, a hit makes it flinch,
// and its corpse falls onto its back.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

#include <set>
#include <string>

#include "ZombieFixture.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/PogrelZombieDamageOffline.h"
#include "game/enemies/SkinVariant.h"

namespace dm::testing {
namespace {

glm::vec3 WorldPoint(const SceneObject& limb, const glm::vec3& local) {
  return glm::vec3(limb.LocalToWorld() * glm::vec4(local, 1.0f));
}

class BodyMotion : public ZombieFixture {
 protected:
  BodyMotion() { AddWanderPoint({0, 0, 200}); }  // a zombie without wander points stands still
  SceneObject& Limb(SceneObject& zombie, const std::string& path) {
    SceneObject* limb = zombie.FindChild(path.empty() ? "Body/Hips" : "Body/Hips/" + path);
    EXPECT_NE(limb, nullptr) << path;
    return limb ? *limb : zombie;
  }
  // Walks the zombie ahead at `speed` for `frames` frames (there is no navigation mesh here).
  void WalkAhead(SceneObject& zombie, float speed, int frames) {
    for (int i = 0; i < frames; ++i) {
      zombie.SetPosition(zombie.Position() + glm::vec3(0, 0, speed * kFrame));
      world.Step(kFrame);
    }
  }
};

TEST_F(BodyMotion, AWalkingZombieSwingsItsLegsAndArmsBetweenFrames) {
  SceneObject& zombie = AddZombie({0, 0, 0}).object();
  WalkAhead(zombie, 3.5f, 10);
  auto* animator = zombie.GetComponent<Animator>();
  ASSERT_EQ(animator->CurrentState(), "Walk");

  SceneObject& shin = Limb(zombie, "LegL/ShinL");
  SceneObject& hand = Limb(zombie, "Spine/ArmR/ForearmR");
  // Feet and hands relative to the body, so the walk itself is not what moves them.
  auto footNow = [&] { return WorldPoint(shin, {0, -0.45f, 0}) - zombie.Position(); };
  auto handNow = [&] { return WorldPoint(hand, {0, -0.3f, 0}) - zombie.Position(); };
  const glm::vec3 foot0 = footNow(), hand0 = handNow();
  WalkAhead(zombie, 3.5f, 8);
  EXPECT_GT(glm::distance(footNow(), foot0), 0.08f) << "the foot swings through a stride";
  EXPECT_GT(glm::distance(handNow(), hand0), 0.01f) << "the arms sway with the gait";

  // Over a whole cycle the left foot goes both ahead of and behind the hips.
  float ahead = -1e9f, behind = 1e9f;
  for (int i = 0; i < 60; ++i) {
    WalkAhead(zombie, 3.5f, 1);
    ahead = std::max(ahead, footNow().z);
    behind = std::min(behind, footNow().z);
  }
  EXPECT_GT(ahead, 0.15f);
  EXPECT_LT(behind, -0.1f);
}

TEST_F(BodyMotion, EveryLimbCarriesAShapeAndTheZombieHasAHeadWithAJawAndEyes) {
  SceneObject& zombie = AddZombie({0, 0, 0}).object();
  for (const char* path : {"", "Spine", "Spine/Head", "Spine/Head/Jaw", "Spine/ArmL", "Spine/ArmL/ForearmL",
                           "Spine/ArmR/ForearmR", "LegL", "LegR/ShinR"})
    EXPECT_NE(Limb(zombie, path).GetComponent<MeshRenderer>(), nullptr) << path;
  EXPECT_EQ(Limb(zombie, "Spine/Head").GetComponents<MeshRenderer>().size(), 3u) << "a skull and two eyes";
  // The hit colliders stay where the weapons look for them.
  EXPECT_NE(zombie.FindChild("Body/Head"), nullptr);
  EXPECT_NE(zombie.FindChild("Body/Torso"), nullptr);
}

TEST_F(BodyMotion, TheStrikeIsWoundUpBeforeTheVolumeReachesOut) {
  AddPlayer("player", {0, 0, 1.2f});
  SceneObject& zombie = AddZombie({0, 0, 0}).object();
  SceneObject& hand = Limb(zombie, "Spine/ArmL/ForearmL");
  SceneObject* volume = zombie.FindChild("AttackVolume");
  auto* animator = zombie.GetComponent<Animator>();
  for (int i = 0; i < 10 && !animator->IsInState("Attack"); ++i) Frames(1);
  ASSERT_EQ(animator->CurrentState(), "Attack");
  ASSERT_LT(animator->StateTime(), 0.03f);
  const float restZ = volume->localPosition.z;
  // Wound up by 0.3 s: the hand above the head while the volume has not moved.
  Seconds(0.26f);
  const float top = Limb(zombie, "Spine/Head").Position().y + 0.3f;
  EXPECT_GT(WorldPoint(hand, {0, -0.3f, 0}).y, top);
  EXPECT_NEAR(volume->localPosition.z, restZ, 0.05f);
  // At the blow the hand has come down in front of the zombie with the volume.
  Seconds(0.36f);
  EXPECT_LT(WorldPoint(hand, {0, -0.3f, 0}).y, top - 0.3f);
  EXPECT_GT(WorldPoint(hand, {0, -0.3f, 0}).z, 0.3f);
  EXPECT_GT(volume->localPosition.z, 1.5f);
}

TEST_F(BodyMotion, AHitMakesAnIdleZombieFlinchButNeverBreaksItsStrike) {
  SceneObject& zombie = AddZombie({0, 0, 0}).object();
  auto* animator = zombie.GetComponent<Animator>();
  auto* relay = zombie.FindChild("Body/Torso")->GetComponent<PogrelZombieDamageOffline>();
  Frames(2);
  relay->Damage(10);
  Frames(1);
  EXPECT_EQ(animator->CurrentState(), "Hit");
  Seconds(0.5f);
  EXPECT_NE(animator->CurrentState(), "Hit") << "the flinch plays out and the gait takes over";

  AddPlayer("player", {0, 0, 1.2f});
  Frames(4);
  ASSERT_EQ(animator->CurrentState(), "Attack");
  const int strikes = animator->StateEntries("Attack");
  relay->Damage(10);
  Frames(1);
  EXPECT_EQ(animator->CurrentState(), "Attack");
  EXPECT_EQ(animator->StateEntries("Attack"), strikes);
}

TEST_F(BodyMotion, ACorpseFallsOntoItsBackAndStaysDown) {
  SceneObject* corpse = world.Instantiate("deadzombieOffline", {0, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(corpse, nullptr);
  SceneObject* body = corpse->FindChild("Body");
  Frames(1);
  EXPECT_GT(body->Up().y, 0.9f) << "it starts where the zombie stood";
  Seconds(1.2f);
  EXPECT_LT(std::abs(body->Up().y), 0.1f) << "lying down";
  EXPECT_GT(WorldPoint(*corpse->FindChild("Body/Hips/Spine/Head"), {0, 0.15f, 0}).y, 0.0f) << "above the ground";
  Seconds(2.0f);
  EXPECT_LT(std::abs(body->Up().y), 0.1f);
}

// The materials a body's limbs wear, by name.
std::set<std::string> Wearing(const SceneObject& body) {
  std::set<std::string> names;
  for (const MeshRenderer* shape : body.GetComponentsInChildren<MeshRenderer>(true))
    if (shape->material.asset) names.insert(shape->material.asset->name);
  return names;
}

TEST_F(BodyMotion, ZombiesComeInKindsAndEachBodyIsDressedAsOneKindThroughout) {
  std::set<int> kinds;
  for (float x : {-50.0f, 50.0f, 0.0f, -55.0f, 20.0f, -8.0f}) {  // spawn points spread over a map
    SceneObject& zombie = AddZombie({x, 0, 40.0f + x * 0.3f}).object();
    Frames(1);
    auto* variant = zombie.GetComponent<SkinVariant>();
    ASSERT_GE(variant->chosen, 0);
    kinds.insert(variant->chosen);
    const std::set<std::string> worn = Wearing(zombie);
    const std::string skin = variant->skins[static_cast<size_t>(variant->chosen)].asset->name;
    for (size_t k = 0; k < variant->skins.size(); ++k)
      if (static_cast<int>(k) != variant->chosen) {
        EXPECT_EQ(worn.count(variant->skins[k].asset->name), 0u) << "one body, one skin";
        EXPECT_EQ(worn.count(variant->cloths[k].asset->name), 0u);
      }
    EXPECT_EQ(worn.count(skin), 1u);
    world.Destroy(&zombie);
  }
  EXPECT_GE(kinds.size(), 2u) << "a crowd is not all of one kind";
}

TEST_F(BodyMotion, EveryClientDressesANetworkedZombieAlike) {
  int chosen[2];
  for (int client = 0; client < 2; ++client) {
    World other;
    SceneObject* zombie = other.Instantiate("PogrelZombieOffline", {client * 1.5f, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(zombie, nullptr);
    zombie->viewId = 1002;  // as the room numbers it on every client
    other.Step(kFrame);
    chosen[client] = zombie->GetComponent<SkinVariant>()->chosen;
  }
  EXPECT_EQ(chosen[0], chosen[1]);
}

}  // namespace
}  // namespace dm::testing
