// The crawler's strength and reach, the door and the fire light.

#include "CampaignWorld.h"
#include "engine/anim/Animator.h"
#include "engine/render/Light.h"
#include "game/enemies/AttackObj.h"
#include "game/enemies/DoorTrigger.h"
#include "game/enemies/Fire.h"
#include "game/enemies/ZurkCrawler.h"

namespace dm {
namespace {

// Each test builds its own small scene in a fresh fixture, so a crawler, door or flame from one
// test cannot disturb the next.
class Hazards : public testing::CampaignWorld {};

TEST_F(Hazards, TheCrawlerHuntsWithinReachOnlyAndCollapsesAfterItsStrengthInHunting) {
  SceneObject& prey = Object("Prey", {0, 0, 8});
  SceneObject& body = Object("Zurk");
  auto& zurk = body.AddComponent<ZurkCrawler>();
  zurk.player = Ref<SceneObject>(&prey);
  zurk.chasedistance = 8.0f;
  zurk.health = zurk.maxHealth = 10.0f;
  auto& claw = Object("Claw").AddComponent<AttackObj>();
  zurk.attack1 = zurk.attack2 = Ref<AttackObj>(&claw);
  Frames(1);
  zurk.active = true;
  // The claw is shown by hand after the first frame, so the last expectation can only pass if the
  // collapse hid it.
  claw.object().SetActive(true);
  Seconds(2.0f);
  EXPECT_FALSE(zurk.walk) << "exactly at its reach it does not hunt";
  EXPECT_EQ(zurk.health, 10.0f) << "resting costs nothing";
  prey.SetPosition({0, 0, 7.9f});
  // Hunting costs one point of health a second. From 10, the crawler still stands after 9.9
  // seconds and is down by 10.1, with health at exactly 0 rather than slightly below.
  Seconds(9.9f);
  EXPECT_FALSE(zurk.isdeath);
  Seconds(0.2f);
  EXPECT_TRUE(zurk.isdeath);
  EXPECT_EQ(zurk.health, 0.0f);
  EXPECT_FALSE(claw.object().ActiveSelf());
}

TEST_F(Hazards, TheDoorOpensForPlayersNpcsAndZombiesAndTheFirstToLeaveClosesIt) {
  auto& anim = Object("DoorBody").AddComponent<Animator>();
  auto& door = Volume<DoorTrigger>();
  door.anim = Ref<Animator>(&anim);
  // Visitors start at z = -20, outside the door's volume. They carry a capsule because the volume
  // notices colliders, and their tag decides whether the door reacts.
  auto visitor = [&](const char* tag, float x) -> SceneObject& {
    SceneObject& v = Object(tag, {x, 1, -20});
    v.tag = tag;
    v.AddComponent<CapsuleCollider>();
    return v;
  };
  SceneObject& stranger = visitor("Untagged", 0);
  SceneObject& player = visitor("Player", 1);
  SceneObject& zombie = visitor("Zombie", -1);
  Frames(1);
  stranger.SetPosition({0, 1, 0});
  Frames(2);
  EXPECT_FALSE(anim.GetBool("open")) << "an untagged visitor opens nothing";
  player.SetPosition({1, 1, 0});
  zombie.SetPosition({-1, 1, 0});
  Frames(2);
  EXPECT_TRUE(anim.GetBool("open"));
  EXPECT_FALSE(anim.GetBool("close"));
  zombie.SetPosition({-1, 1, -20});
  Frames(2);
  EXPECT_FALSE(anim.GetBool("open")) << "the player is still inside, but nobody is counted";
  EXPECT_TRUE(anim.GetBool("close"));
}

TEST_F(Hazards, TheFireSwingsBetweenItsBoundsAFifthOfASecondEachWay) {
  SceneObject& flame = Object("Flame");
  auto& light = flame.AddComponent<Light>();
  auto& fire = flame.AddComponent<Fire>();
  fire.NewColorFire = {1.0f, 0.5f, 0.2f, 1.0f};
  Frames(1);
  EXPECT_EQ(light.color, fire.NewColorFire);
  EXPECT_GE(fire.m_Rnd, 0.0f);
  EXPECT_LE(fire.m_Rnd, 100.0f);
  float lowest = 10.0f, highest = 0.0f;
  // The swing covers 1.0 of intensity in 0.2 seconds, which is ten frames of 0.02 seconds at about
  // 0.1 a frame. Twenty frames therefore reach both bounds, and the final tolerance of 0.11 allows
  // for being one frame off the top.
  for (int step = 0; step < 20; ++step) {  // 0.4 seconds: down and up once
    Frames(1);
    lowest = std::min(lowest, light.intensity);
    highest = std::max(highest, light.intensity);
  }
  EXPECT_NEAR(lowest, 0.5f, 1e-4f);
  EXPECT_NEAR(highest, 1.5f, 1e-4f);
  EXPECT_NEAR(light.intensity, 1.5f, 0.11f) << "back up after 0.4 seconds";
}

}  // namespace
}  // namespace dm
