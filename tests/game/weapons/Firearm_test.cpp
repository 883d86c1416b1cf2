// The pistols: a second of drawing, one shot per `fireRate`, dry clicks on an empty clip, the
// reload stages and the rounds they move, the hit ray that damages zombies only through their
// "bodyparts" relays and marks "Terrain", the view kick, and the ammunition label.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/prefs/PreferenceStore.h"
#include "game/common/PrefKeys.h"
#include "game/enemies/PogrelZombieIA.h"
#include "game/enemies/PogrelZombieIAOffline.h"
#include "game/player/MouseLookRecoil.h"
#include "game/weapons/Colt45.h"
#include "game/weapons/Police9mm.h"
#include "game/weapons/WeaponRules.h"
#include "tests/game/weapons/WeaponRig.h"

namespace dm {
namespace {

// Fires, reloads and empties a pistol in a bare world by pressing buttons and stepping time, then
// reads the clip, the reserve, the targets' health, the marks left behind and the label. The gun
// points along +z, so targets are placed by their distance ahead of it. Shots count only once the
// drawing time has passed and the lock of the previous shot is released, which is why most
// shooting tests call `Ready` first and then `Shoot`. The label and campaign tests build a
// separate rig per case, since stored preferences have to be in place before the weapon starts.
class FirearmTest : public ::testing::Test, public testing::WeaponRig {
 protected:
  void SetUp() override {
    pistol = &Hold<Colt45>();
    pistol->fireSound.asset = world.assets().Find("clip", "pistol_shot");
    pistol->dryFireSound.asset = world.assets().Find("clip", "pistol_dry");
    pistol->decal = "BulletHole";
    // Here `spread` is the length of the hit ray in units, not an angle: 20 reaches the targets
    // placed at 2 and 3, and a later test shortens it to make a shot fall short.
    pistol->spread = 20.0f;
    Frames(1);
  }
  void Ready() { Seconds(FirearmBase::kDrawSeconds); }
  // `fireRate` is a waiting time in seconds, not a frequency. Waiting it out after the tap means
  // that the next call is accepted, so calls can follow each other directly.
  void Shoot() {
    Tap("Fire1");
    Seconds(pistol->fireRate);  // the lock is released
  }

  Colt45* pistol = nullptr;
};

TEST_F(FirearmTest, ItDrawsForASecondThenHoldingTheTriggerFiresOncePerSecondAndClicksWhenEmpty) {
  EXPECT_EQ(pistol->bulletsInClip, 12);
  EXPECT_EQ(pistol->bulletsLeft, 100);
  pistol->bulletsInClip = 3;
  world.input().SetButton("Fire1", true);
  Seconds(0.9f);
  EXPECT_EQ(pistol->bulletsInClip, 3) << "no shot while drawing";

  // Shots at 1, 2 and 3 seconds, then a dry click at 4, 5 and 6.
  std::vector<int> clipAt;
  // Sampling starts 0.9 seconds in, so each reading falls shortly before the next shot is due:
  // about 1.9 seconds sees one shot, 2.9 sees two. Small timing shifts therefore don't change the
  // list.
  for (int s = 0; s < 6; ++s) {
    Seconds(1.0f);
    clipAt.push_back(pistol->bulletsInClip);
  }
  EXPECT_EQ(clipAt, (std::vector<int>{2, 1, 0, 0, 0, 0}));
  EXPECT_EQ(source->oneShotCount(), 6) << "three shots and three clicks";
  EXPECT_EQ(pistol->bulletsLeft, 100) << "an empty clip never reloads by itself";
}

TEST_F(FirearmTest, AReloadMovesWhatTheReserveHasIntoTheClip) {
  struct Case {
    int clip, left, clipAfter, leftAfter;
  };
  // The rounds moved are the smaller of the free space and the reserve. With 5 in the clip and 3
  // left, 7 would fit but 3 move, giving 8 and 0; with 10 and 40, 2 move, giving 12 and 38.
  for (const Case c : {Case{5, 3, 8, 0}, Case{10, 40, 12, 38}, Case{0, 100, 12, 88}}) {
    pistol->bulletsInClip = c.clip;
    pistol->bulletsLeft = c.left;
    // There is no `Ready` before this, so the first reload also shows that one is accepted while
    // the pistol is still being drawn.
    Tap("LoadWeapon");
    // Slightly longer than the 2.25 seconds of a whole reload, so the next case starts with an
    // idle weapon.
    Seconds(2.3f);
    EXPECT_EQ(pistol->bulletsInClip, c.clipAfter) << c.clip << " + " << c.left;
    EXPECT_EQ(pistol->bulletsLeft, c.leftAfter) << c.clip << " + " << c.left;
    EXPECT_FALSE(pistol->isReloading);
  }
}

TEST_F(FirearmTest, TheRoundsArriveAfterOneAndAQuarterSecondsAndTheNextShotAfterTwoAndAQuarter) {
  Ready();
  pistol->bulletsInClip = 2;
  // Pressed by hand for a single frame instead of with `Tap`, whose second frame would shift the
  // times measured below.
  world.input().SetButton("LoadWeapon", true);
  Frames(1);
  world.input().SetButton("LoadWeapon", false);
  EXPECT_TRUE(pistol->isReloading);
  Seconds(1.2f);
  EXPECT_EQ(pistol->bulletsInClip, 2);
  Tap("Fire1");
  EXPECT_EQ(pistol->bulletsInClip, 2) << "no shot while reloading";
  Seconds(0.1f);
  EXPECT_EQ(pistol->bulletsInClip, 12);
  EXPECT_EQ(hud.ammo->text, "Munición: 12 / 90");
  // Brings the total to about 2.2 seconds, just before the end at 2.25; the next step goes past
  // it.
  Seconds(0.85f);
  EXPECT_TRUE(pistol->isReloading);
  Seconds(0.1f);
  EXPECT_FALSE(pistol->isReloading);
}

TEST_F(FirearmTest, RequestsWithAFullClipOrAnEmptyReserveAreIgnored) {
  Tap("LoadWeapon");
  EXPECT_FALSE(pistol->isReloading) << "full clip";
  pistol->bulletsInClip = 4;
  pistol->bulletsLeft = 0;
  // Called directly, so the refusal is shown to lie in the request itself and not in the handling
  // of the button.
  pistol->CheckReload();
  EXPECT_FALSE(pistol->isReloading) << "empty reserve";
}

TEST_F(FirearmTest, TheRayDamagesBodyPartsMarksTerrainAndStopsAtTheFirstCollider) {
  Ready();
  SceneObject* zombie = Zombie("PogrelZombie", 3.0f);
  auto* brain = zombie->GetComponent<PogrelZombieIA>();
  Shoot();
  // One hit takes 34 from the starting 100.
  EXPECT_EQ(brain->health, 66);
  EXPECT_EQ(Count("Blood"), 1u);
  EXPECT_EQ(Count("BulletHole"), 0u);

  // An untagged collider in front shields it; a "Terrain" one takes a hole.
  SceneObject& crate = Wall("Untagged", 2.0f);
  Shoot();
  EXPECT_EQ(brain->health, 66);
  EXPECT_EQ(Count("BulletHole"), 0u);
  crate.tag = "Terrain";
  Shoot();
  EXPECT_EQ(brain->health, 66);
  ASSERT_EQ(Count("BulletHole"), 1u);
  SceneObject* hole = world.FindObject("BulletHole");
  EXPECT_NEAR(hole->Position().z, 2.0f - WeaponRules::kMarkLift, 1e-4f) << "at the hit point, a hair off the wall";
  EXPECT_NEAR(glm::dot(hole->Forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-4f) << "lying flat on the wall, facing the shooter";

  // The crate has to go first: at 2 units it would still stop a ray of 2.5, and the zombie at 3
  // would be spared for the wrong reason.
  world.Destroy(&crate);
  pistol->spread = 2.5f;
  Shoot();
  EXPECT_EQ(brain->health, 66) << "beyond the ray's length";
}

TEST_F(FirearmTest, EveryBodyPartTakesTheSameDamageSoTheThirdHitKills) {
  Ready();
  SceneObject* zombie = Zombie("PogrelZombie", 3.0f);
  auto* brain = zombie->GetComponent<PogrelZombieIA>();
  // The ray starts at the gun, so raising or lowering the gun picks the body part that is hit.
  pistol->object().localPosition.y = 1.7f;  // the head
  Shoot();
  pistol->object().localPosition.y = 0.35f;  // the legs
  Shoot();
  pistol->object().localPosition.y = kChest;
  Shoot();
  // The result is -2: health is not held at zero by the killing hit.
  EXPECT_EQ(brain->health, 100 - 3 * 34);
}

TEST_F(FirearmTest, ABodyPartWithoutARelayIsReportedAndTheWeaponFiresOn) {
  Ready();
  Wall("bodyparts", 2.0f);
  Shoot();
  EXPECT_TRUE(world.log().Contains("Cannot found Health Component on Enemy."));
  EXPECT_EQ(pistol->bulletsInClip, 11);
  // The failed lookup must not leave the lock set, or the pistol would never fire again. The round
  // is spent all the same, 12 to 11.
  EXPECT_FALSE(pistol->fireLock);
  Shoot();
  EXPECT_EQ(pistol->bulletsInClip, 10);
}

TEST_F(FirearmTest, AShotKicksTheViewAndFlashes) {
  auto& look = world.CreateObject("Look").AddComponent<MouseLookRecoil>();
  pistol->cam2 = Ref<MouseLookRecoil>(&look);
  SceneObject& flash = world.CreateObject("Flash", &pistol->object());
  flash.SetActive(false);
  pistol->muzzleflash = Ref<SceneObject>(&flash);
  Ready();
  world.input().SetButton("Fire1", true);
  // A single frame, so that the kick and the flash are seen right at the shot, before the flash
  // goes out again.
  Frames(1);
  world.input().SetButton("Fire1", false);
  EXPECT_GT(look.recoil, 0.0f);
  EXPECT_TRUE(flash.ActiveSelf());
  Seconds(0.2f);
  EXPECT_FALSE(flash.ActiveSelf());
}

TEST(FirearmLabel, BothPistolsSpeakTheChosenLanguage) {
  struct Case {
    int language;
    const char* label;
  };
  for (const Case c : {Case{0, "Munición: 12 / 100"}, Case{1, "Ammo: 12 / 100"}}) {
    testing::WeaponRig rig;
    rig.world.prefs().SetInt(PrefKeys::LanguajeID, c.language);
    // The campaign pistol takes its reserve from this value and would otherwise choose one by
    // difficulty. Storing 100 lets both pistols share one expected label.
    rig.world.prefs().SetInt(PrefKeys::WeaponCharger, 100);
    rig.Hold<Colt45>();
    rig.Frames(1);
    EXPECT_EQ(rig.hud.ammo->text, c.label) << "Colt45";
    // Both weapons hang on an object called "Gun", so the old one is removed before the next is
    // made.
    rig.world.Destroy(rig.world.FindObject("Gun"));
    rig.Hold<Police9mm>();
    rig.Frames(2);
    EXPECT_EQ(rig.hud.ammo->text, c.label) << "Police9mm";
  }
}

TEST(CampaignPistol, TheReserveComesFromTheCheckpointOrElseTheDifficulty) {
  struct Case {
    int difficulty;
    int stored;  // -1: no "WeaponCharger"
    int reserve;
  };
  // A stored count wins over the difficulty: 7 stays 7 although difficulty 0 alone would give 120.
  // Without one, difficulties 0, 1 and 2 give 120, 60 and 20.
  for (const Case c : {Case{0, 7, 7}, Case{2, -1, 20}, Case{1, -1, 60}, Case{0, -1, 120}}) {
    testing::WeaponRig rig;
    rig.world.prefs().SetInt(PrefKeys::Difficulty, c.difficulty);
    if (c.stored >= 0) rig.world.prefs().SetInt(PrefKeys::WeaponCharger, c.stored);
    Police9mm& pistol = rig.Hold<Police9mm>();
    rig.Frames(1);
    EXPECT_EQ(pistol.bulletsInClip, 12);
    EXPECT_EQ(pistol.bulletsLeft, c.reserve) << c.difficulty << "/" << c.stored;
  }
}

TEST(CampaignPistol, ItsHitsGoThroughTheCampaignRelay) {
  testing::WeaponRig rig;
  Police9mm& pistol = rig.Hold<Police9mm>();
  pistol.spread = 20.0f;
  // This template carries `PogrelZombieIAOffline` as its brain, so its health drops only if the
  // hit finds the relay that belongs to it.
  SceneObject* zombie = rig.Zombie("PogrelZombieOffline", 3.0f);
  rig.Frames(1);
  rig.Seconds(1.0f);
  rig.Tap("Fire1");
  EXPECT_EQ(zombie->GetComponent<PogrelZombieIAOffline>()->health, 66);
}

}  // namespace
}  // namespace dm
