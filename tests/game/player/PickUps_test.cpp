// Pickups: the player walks into a battery or a magazine, the prompt shows, and "Get" takes
// it: online a battery sets the charge and a magazine adds 20 rounds; in the campaign a
// battery is a spare, refused at the flashlight's capacity. The campaign's magazines are
// scattered 5 seconds after the level starts.

#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/TypeBuilder.h"
#include "game/campaign/CustSceneManager.h"
#include "game/common/PrefKeys.h"
#include "game/player/Flashlight.h"
#include "game/player/FlashlightOffline.h"
#include "game/player/GetPickUp.h"
#include "game/player/GetPickUpOffline.h"
#include "game/player/PickUpSpawnOffline.h"
#include "game/player/PlayerAnimatorBase.h"
#include "game/weapons/Colt45.h"
#include "game/weapons/Police9mm.h"
#include "tests/game/player/ArmsHud.h"
#include "tests/game/player/PlayerRig.h"

namespace dm {

// Stands in for the body animation, whose flag says the player stands in a pickup.
class ObjectiveFlag : public Component {
  DM_COMPONENT(ObjectiveFlag)
 public:
  bool isobjetive = false;
};

void ObjectiveFlag::Reflect(TypeBuilder<ObjectiveFlag>& type) { type.Field("isobjetive", &ObjectiveFlag::isobjetive); }

DM_REGISTER_COMPONENT(ObjectiveFlag)

namespace {

glm::quat Identity() { return glm::quat(1, 0, 0, 0); }

class PickUpTest : public ::testing::Test, public testing::PlayerRig {
 protected:
  void SetUp() override {
    SpawnPlayer({0, 1, 0});
    light = player->GetComponent<Flashlight>();
    Frames(2);
    pistol = player->GetComponentInChildren<Colt45>();
    ASSERT_NE(pistol, nullptr) << "the avatar shows the pistol (weapon 0)";
  }
  // A pickup template placed on the player, and the frames until he is inside it.
  SceneObject* Place(const std::string& templateName, const glm::vec3& at = {0, 1, 0}) {
    SceneObject* p = world.Instantiate(templateName, at, Identity());
    Frames(2);
    return p;
  }

  testing::ArmsHud hud{world};
  Flashlight* light = nullptr;
  Colt45* pistol = nullptr;
};

TEST_F(PickUpTest, ABatterySetsTheChargeToItsPowerAndIsUsedUpEvenOnAFullBattery) {
  struct Case {
    float charge;
    float after;
  };
  for (const Case c : {Case{35.0f, 100.0f}, Case{100.0f, 100.0f}}) {
    Ref<SceneObject> battery(Place("Battery"));
    light->isUse = false;  // no drain in the frame of the press
    light->batteryLife = c.charge;
    EXPECT_TRUE(hud.getButton->ActiveSelf()) << "the prompt shows on entering";
    Tap("Get");
    EXPECT_FLOAT_EQ(light->batteryLife, c.after) << c.charge;
    EXPECT_FALSE(battery) << c.charge;
    EXPECT_FALSE(hud.getButton->ActiveSelf());
    // The prompt's cycle ends, and so does the bend that the press started (the body's collider
    // is off while bending, so nothing is entered meanwhile).
    Frames(PlayerAnimatorBase::kBendSeconds / kFrame + 1);
  }
}

TEST_F(PickUpTest, AMagazineAddsTwentyRoundsAndShowsThemAtOnce) {
  Place("Magazine");
  ASSERT_EQ(pistol->bulletsLeft, 100);
  world.input().SetButton("Get", true);
  Frames(1);
  EXPECT_EQ(pistol->bulletsLeft, 120);
  EXPECT_EQ(hud.ammo->text, "Munición: 12 / 120");
}

TEST_F(PickUpTest, APressCountsInAFrameWithoutAPhysicsStepAndTakesThePickupOnce) {
  Place("Magazine");
  // One physics step a second: the frames that follow run none.
  world.time().fixedDeltaTime = 1.0f;
  const int64_t before = world.physics().StepCount();
  world.input().SetButton("Get", true);
  Frames(1);
  ASSERT_EQ(world.physics().StepCount(), before) << "the press falls in a frame without a step";
  EXPECT_EQ(pistol->bulletsLeft, 120);

  // A long frame runs several steps; the press still gives one magazine.
  world.input().SetButton("Get", false);
  world.time().fixedDeltaTime = kFrame;
  Frames(PlayerAnimatorBase::kBendSeconds / kFrame + 1);  // the bend of the first press ends
  Place("Magazine");
  world.input().SetButton("Get", true);
  world.Step(0.1f);
  EXPECT_EQ(pistol->bulletsLeft, 140);
}

TEST_F(PickUpTest, LeavingHidesThePromptAndAPressOutsideTakesNothing) {
  auto& flag = player->AddComponent<ObjectiveFlag>();
  Ref<SceneObject> battery(Place("Battery", {0, 1, 0}));
  ASSERT_TRUE(hud.getButton->ActiveSelf());
  EXPECT_TRUE(flag.isobjetive) << "the body shows the player at a pickup";
  battery->SetPosition({10, 1, 10});
  Frames(2);
  EXPECT_FALSE(hud.getButton->ActiveSelf());
  EXPECT_FALSE(flag.isobjetive);
  Tap("Get");
  EXPECT_TRUE(battery);
}

// The campaign player: a capsule tagged "Player" with the campaign light and pistol.
class PickUpOfflineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.prefs().SetInt(PrefKeys::Difficulty, 1);
    SceneObject& p = world.CreateObject("Player");
    p.tag = "Player";
    p.SetPosition({0, 1, 0});
    p.AddComponent<CapsuleCollider>();
    light = &p.AddComponent<FlashlightOffline>();
    pistol = &world.CreateObject("Pistol", &p).AddComponent<Police9mm>();
    Step(2);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
  void Press() {
    world.input().SetButton("Get", true);
    Step();
    world.input().SetButton("Get", false);
    Step();
  }

  World world;
  testing::ArmsHud hud{world};
  FlashlightOffline* light = nullptr;
  Police9mm* pistol = nullptr;
};

TEST_F(PickUpOfflineTest, ABatteryIsRefusedAtCapacityAndBecomesASpareBelowIt) {
  ASSERT_EQ(light->allBatteries, 5);
  light->batteries = 5;
  Ref<SceneObject> battery(world.Instantiate("BatteryOffline", {0, 1, 0}, Identity()));
  Step(2);
  Press();
  EXPECT_TRUE(battery) << "refused: it stays";
  EXPECT_EQ(light->batteries, 5);

  light->batteries = 4;
  Press();
  EXPECT_FALSE(battery);
  EXPECT_EQ(light->batteries, 5);
  Step();
  EXPECT_EQ(hud.spares->text, "5/5");
}

TEST_F(PickUpOfflineTest, AMagazineAddsTwentyToTheCampaignPistol) {
  ASSERT_EQ(pistol->bulletsLeft, 60) << "difficulty 1 without a checkpoint";
  world.Instantiate("MagazineOffline", {0, 1, 0}, Identity());
  Step(2);
  Press();
  EXPECT_EQ(pistol->bulletsLeft, 80);
  EXPECT_EQ(hud.ammo->text, "Munición: 12 / 80");
}

// The campaign manager names the pistol its pickups fill, wherever that pistol hangs.
TEST_F(PickUpOfflineTest, AMagazineFillsThePistolTheCampaignManagerNames) {
  auto& named = world.CreateObject("Hands pistol").AddComponent<Police9mm>();
  world.CreateObject("Manager").AddComponent<CustSceneManager>().colt45 = Ref<Police9mm>(named);
  Step(2);
  const int before = named.bulletsLeft, carried = pistol->bulletsLeft;
  world.Instantiate("MagazineOffline", {0, 1, 0}, Identity());
  Step(2);
  Press();
  EXPECT_EQ(named.bulletsLeft, before + 20);
  EXPECT_EQ(pistol->bulletsLeft, carried);
}

TEST(PickUpSpawnOffline, PlacesTheDifficultysCountFiveSecondsInThenSwitchesOff) {
  World world;
  world.prefs().SetInt(PrefKeys::Difficulty, 2);
  for (int i = 0; i < 20; ++i) {
    SceneObject& point = world.CreateObject("MagPoint" + std::to_string(i));
    point.tag = "Mag";
    point.SetPosition({static_cast<float>(i) * 3.0f, 0.5f, 0});
  }
  SceneObject& holder = world.CreateObject("PickUpSpawn");
  holder.AddComponent<PickUpSpawnOffline>().mag = "MagazineOffline";
  auto untagged = [&] { return world.FindObjectsWithTag("Untagged").size(); };
  for (int f = 0; f < 249; ++f) world.Step(0.02f);
  EXPECT_EQ(world.FindObjectsWithTag("Mag").size(), 20u);
  world.Step(0.02f);
  EXPECT_EQ(world.FindObjectsWithTag("Mag").size(), 12u);
  EXPECT_FALSE(holder.ActiveSelf());
  for (int f = 0; f < 10; ++f) world.Step(0.02f);
  EXPECT_EQ(world.FindComponents(GetPickUpOffline::StaticType()).size(), 8u) << "the second routine placed none";
  EXPECT_EQ(untagged(), 16u) << "8 points retagged and 8 magazines; the spawner is switched off";
}

}  // namespace
}  // namespace dm
