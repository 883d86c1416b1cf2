// Corpses: the campaign's kill effect (its chance, who may cause it, and the time scale it
// must always give back) and a corpse outside the campaign that stays.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/DestroyPogrelZombieOffline.h"
#include "game/enemies/PogrelZombieDamageOffline.h"
#include "game/enemies/PogrelZombieIAOffline.h"

namespace dm {
namespace {

// Creates corpses directly in the campaign scene, steps the world in frames of 0.02 seconds and
// watches its time scale. A corpse draws its number on its first frame, and a player's kill that
// draws 8 starts the slowdown. The time scale belongs to the whole world, not to the corpse, so
// the tests check that it is 1 again however the corpse ends.
class CampaignCorpse : public ::testing::Test {
 protected:
  CampaignCorpse() { EXPECT_EQ(world.scenes().LoadSceneNow("Campaña"), ""); }

  // Type and lifetime are set before the first step, because that step already decides about the
  // kill effect. The world owns the corpse, so the returned reference is good only until it is
  // destroyed.
  DestroyPogrelZombieOffline& Corpse(int type, float seconds = 8.0f) {
    SceneObject* o = world.Instantiate("deadzombieOffline", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(o, nullptr);
    auto& corpse = *o->GetComponent<DestroyPogrelZombieOffline>();
    corpse.type = type;
    corpse.seconds = seconds;
    return corpse;
  }
  // The added half rounds to the nearest whole frame, so 1.5 seconds gives 75 steps even if the
  // division lands just below 75.
  void Seconds(float s) {
    for (int f = 0; f < static_cast<int>(s / 0.02f + 0.5f); ++f) world.Step(0.02f);
  }
  float TimeScale() { return world.time().timeScale; }

  World world;
};

// With 15 equally likely draws, 300 corpses should give about 20 eights. The bounds of 5 and 45
// are wide enough for chance, and so many draws leave practically no risk of a number missing.
TEST_F(CampaignCorpse, APlayersKillSlowsTimeOnlyOnTheDrawOfEightOneInFifteen) {
  int slowed = 0, eights = 0;
  std::vector<int> seen(DestroyPogrelZombieOffline::kDraws, 0);
  for (int i = 0; i < 300; ++i) {
    DestroyPogrelZombieOffline& corpse = Corpse(0);
    world.Step(0.02f);
    ASSERT_GE(corpse.numb, 0);
    ASSERT_LT(corpse.numb, DestroyPogrelZombieOffline::kDraws);
    ++seen[static_cast<size_t>(corpse.numb)];
    eights += corpse.numb == 8;
    slowed += corpse.SlowingTime();
    EXPECT_EQ(corpse.SlowingTime(), corpse.numb == 8);
    // A corpse that drew 8 is destroyed here in the middle of its effect, so the next frame must
    // already bring time back to 1 for the following round.
    world.Destroy(&corpse.object());
    world.Step(0.02f);
    EXPECT_EQ(TimeScale(), 1.0f);
  }
  EXPECT_EQ(slowed, eights);
  EXPECT_GT(eights, 5);
  EXPECT_LT(eights, 45);
  for (int n : seen) EXPECT_GT(n, 0) << "every draw from 0 to 14 comes up";
}

TEST_F(CampaignCorpse, TheCompanionsKillNeverSlowsTime) {
  // Among 100 corpses about six or seven would draw an 8, so a companion's kill that could slow
  // time would almost surely show up here.
  for (int i = 0; i < 100; ++i) {
    DestroyPogrelZombieOffline& corpse = Corpse(1);
    world.Step(0.02f);
    EXPECT_FALSE(corpse.SlowingTime());
    EXPECT_EQ(TimeScale(), 1.0f);
    world.Destroy(&corpse.object());
  }
}

TEST_F(CampaignCorpse, TheKillEffectRunsAtThreeTenthsForPointSevenGameSecondsAndRestoresTime) {
  DestroyPogrelZombieOffline& corpse = Corpse(0);
  world.Step(0.02f);
  // Starting the effect by name avoids waiting for a lucky draw; an empty result means the call
  // succeeded.
  ASSERT_EQ(world.CallMethod(corpse, "KillEffect", {}), "");
  EXPECT_FLOAT_EQ(TimeScale(), 0.3f);
  AudioSource& source = *corpse.object().GetComponent<AudioSource>();
  EXPECT_EQ(source.clip.Name(), "killenter");
  // Game time is measured, not real time: at a scale of 0.3 each step adds 0.006 seconds, so the
  // effect takes about 117 steps. The limit of 5 seconds ends the loop if the effect never does.
  const double start = world.time().time;
  while (corpse.SlowingTime() && world.time().time - start < 5.0) world.Step(0.02f);
  EXPECT_NEAR(world.time().time - start, 0.7, 0.01);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(source.clip.Name(), "killexit");
}

struct EarlyEnd {
  const char* what;
  bool byLifetime;  // the corpse's own short lifetime, or a scene change
};

TEST_F(CampaignCorpse, TimeIsRestoredWhenTheCorpseGoesBeforeTheEffectEnds) {
  const EarlyEnd cases[] = {{"lifetime shorter than the effect", true}, {"scene unloaded", false}};
  for (const EarlyEnd& c : cases) {
    if (!c.byLifetime) {
      ASSERT_EQ(world.scenes().LoadSceneNow("Campaña"), "");
    }
    DestroyPogrelZombieOffline& corpse = Corpse(0, 0.3f);
    // The Ref turns empty when the corpse is destroyed, which the plain reference cannot show.
    const Ref<DestroyPogrelZombieOffline> alive(&corpse);
    world.Step(0.02f);
    ASSERT_EQ(world.CallMethod(corpse, "KillEffect", {}), "");
    ASSERT_FLOAT_EQ(TimeScale(), 0.3f);
    if (c.byLifetime) {
      Seconds(1.5f);  // 0.45 seconds of slowed game time: the corpse is gone, the effect is not over
      EXPECT_FALSE(alive);
    } else {
      ASSERT_EQ(world.scenes().LoadSceneNow("MENU"), "");
      world.Step(0.02f);
    }
    EXPECT_EQ(TimeScale(), 1.0f) << c.what;
  }
}

TEST_F(CampaignCorpse, AZombieKilledByTheCompanionLeavesACorpseOfTypeOne) {
  SceneObject& point = world.CreateObject("P");
  // Without a wander point the zombie would switch itself off.
  point.tag = "RandomPos";
  SceneObject* z = world.Instantiate("PogrelZombieOffline", {0, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(z, nullptr);
  world.Step(0.02f);
  auto* head = z->FindChild("Body/Head")->GetComponent<PogrelZombieDamageOffline>();
  auto* legs = z->FindChild("Body/Legs")->GetComponent<PogrelZombieDamageOffline>();
  head->Damage(60);
  EXPECT_EQ(z->GetComponent<PogrelZombieIAOffline>()->health, 40) << "at once, offline";
  // The type is set on the part that deals the last blow, before its damage: the head's 60 left 40
  // of 100, and these 40 bring the shared health to 0.
  legs->Type(1);
  legs->Damage(40);
  world.Step(0.02f);
  SceneObject* corpse = world.FindObject("deadzombieOffline");
  ASSERT_NE(corpse, nullptr);
  EXPECT_EQ(corpse->GetComponent<DestroyPogrelZombieOffline>()->type, 1);
  world.Step(0.02f);
  EXPECT_EQ(world.FindObject("PogrelZombieOffline"), nullptr);
}

// Twelve seconds go by, well past the 8 that the campaign tests give a corpse by default.
TEST(CorpseOutsideTheCampaign, StaysForTheRestOfTheSceneAndNeverSlowsTime) {
  World world;
  ASSERT_EQ(world.scenes().LoadSceneNow("MENU"), "");
  SceneObject* o = world.Instantiate("deadzombieOffline", {0, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(o, nullptr);
  for (int i = 0; i < 50 * 12; ++i) world.Step(0.02f);
  EXPECT_NE(world.FindObject("deadzombieOffline"), nullptr);
  EXPECT_EQ(world.time().timeScale, 1.0f);
}

}  // namespace
}  // namespace dm
