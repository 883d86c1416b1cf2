// The knife: no ammunition (its label never changes), a reach of 0.7 units, one stab per
// second while the control is held, starting a second after it is drawn; and the bullet holes
// and blood the weapons leave go after their lifetime.

#include <gtest/gtest.h>

#include "engine/prefs/PreferenceStore.h"
#include "game/common/PrefKeys.h"
#include "game/enemies/PogrelZombieIA.h"
#include "game/common/TouchPadManagerOnline.h"
#include "game/weapons/Melee.h"
#include "tests/game/weapons/WeaponRig.h"

namespace dm {
namespace {

// Draws a knife in front of zombies or a tagged wall and checks its reach, rhythm, label and error
// report; a separate test ages a bullet hole. The touch pad is built before any knife because
// drawing one hides the pad's reload button. `Draw` steps one frame so that the label and the
// button are settled, and a stab still has to wait out the drawing time.
class MeleeTest : public ::testing::Test, public testing::WeaponRig {
 protected:
  void SetUp() override {
    SceneObject& pad = world.CreateObject("TouchPad");
    charger = &world.CreateObject("weaponcharger", &pad);
    pad.AddComponent<TouchPadManagerOnline>().weaponcharger = Ref<SceneObject>(charger);
  }
  Melee& Draw() {
    Melee& knife = Hold<Melee>();
    knife.fireSound.asset = world.assets().Find("clip", "knife_swing");
    Frames(1);
    return knife;
  }

  SceneObject* charger = nullptr;
};

TEST_F(MeleeTest, ItHasNoAmmunitionToShowNorAReloadButton) {
  world.prefs().SetInt(PrefKeys::LanguajeID, 1);
  Draw();
  EXPECT_EQ(hud.ammo->text, "Ammo: - -/- -");
  EXPECT_FALSE(charger->ActiveSelf());
  world.prefs().SetInt(PrefKeys::LanguajeID, 0);
  Draw();
  EXPECT_EQ(hud.ammo->text, "Munición: - -/- -");
}

TEST_F(MeleeTest, ItReachesSevenTenthsOfAUnit) {
  struct Case {
    float distance;
    int health;
  };
  // The two distances straddle the reach of 0.7: at 0.6 the stab takes 34 from 100, at 0.8 it
  // takes nothing.
  for (const Case c : {Case{0.6f, 66}, Case{0.8f, 100}}) {
    Melee& knife = Draw();
    SceneObject* zombie = Zombie("PogrelZombie", c.distance);
    Seconds(Melee::kDrawSeconds);
    Tap("Fire1");
    EXPECT_TRUE(knife.fireLock);
    EXPECT_EQ(zombie->GetComponent<PogrelZombieIA>()->health, c.health) << c.distance;
    // Zombie and knife both go, so the next case doesn't stab the previous target or with two
    // knives.
    world.Destroy(zombie);
    world.Destroy(&knife.object());
    Frames(1);
  }
}

TEST_F(MeleeTest, HoldingTheControlStabsOncePerSecondFromTheFirstSecond) {
  Draw();
  SceneObject* zombie = Zombie("PogrelZombie", 0.5f);
  auto* brain = zombie->GetComponent<PogrelZombieIA>();
  world.input().SetButton("Fire1", true);
  Seconds(0.9f);
  EXPECT_EQ(brain->health, 100);
  Seconds(0.2f);
  EXPECT_EQ(brain->health, 66);
  // About 3.1 seconds have now passed, so stabs fell at roughly 1, 2 and 3 seconds.
  Seconds(2.0f);
  EXPECT_EQ(brain->health, 100 - 3 * 34) << "the third stab kills";
  EXPECT_EQ(source->oneShotCount(), 3);
}

TEST_F(MeleeTest, ABodyPartWithoutARelayIsReported) {
  Draw();
  Wall("bodyparts", 0.3f);
  Seconds(Melee::kDrawSeconds);
  Tap("Fire1");
  EXPECT_TRUE(world.log().Contains("Cannot found Health Component on Enemy."));
}

TEST(DestroyDecal, ABulletHoleGoesAfterTwentySeconds) {
  World world;
  Ref<SceneObject> hole(world.Instantiate("BulletHole", {0, 0, 0}, glm::quat(1, 0, 0, 0)));
  // 999 steps of 0.02 make 19.98 seconds, just short of the lifetime. Two more pass 20, and the
  // reference then turns false because its object is gone.
  for (int f = 0; f < 999; ++f) world.Step(0.02f);
  EXPECT_TRUE(hole);
  world.Step(0.02f);
  world.Step(0.02f);
  EXPECT_FALSE(hole);
}

}  // namespace
}  // namespace dm
