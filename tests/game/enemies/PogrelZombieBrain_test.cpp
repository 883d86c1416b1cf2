// The zombie's mind, on the campaign twin (the online zombie shares it): whom it picks, when
// it chases and strikes, how fast it goes, the order it wanders in and its first frame.

#include <glm/geometric.hpp>

#include "ZombieFixture.h"
#include "engine/anim/Animator.h"
#include "game/enemies/AttackObj.h"

namespace dm {
namespace {

using testing::ZombieFixture;

// Puts zombies and players into a small world, steps it frame by frame and reads what the zombie
// decided: its target, its chasing and striking flags, its speed and its animator switches. The
// distance handed to AddZombie is the stored one that the first frame acts on. Left at 0 it starts
// a strike as soon as there is a target, so tests about later decisions pass 100. Movement is made
// by setting positions, and the world must be stepped before the zombie's fields show the result.
class ZombieBrain : public ZombieFixture {
 protected:
  // A zombie needs at least one wander point to run. This one becomes RandomPos1, about 70 units
  // from the origin where the zombies are placed.
  ZombieBrain() { AddWanderPoint({50, 0, 50}); }
};

struct TargetCase {
  const char* what;
  glm::vec3 first, second;
  const char* expected;
};

// The diagonal tie sets 5 against the length of (3, 0, 4), the root of 9 + 16, which is also
// exactly 5. The second player is then no nearer, and the one added first is kept.
TEST_F(ZombieBrain, PicksTheNearestPlayerAndOnATieTheEarlierOne) {
  const TargetCase cases[] = {
      {"nearer second", {5, 0, 0}, {0, 0, 2}, "B"},
      {"nearer first", {0, 0, -2}, {5, 0, 0}, "A"},
      {"tie", {3, 0, 0}, {-3, 0, 0}, "A"},
      {"tie, diagonal", {0, 0, 5}, {3, 0, 4}, "A"},
  };
  for (const TargetCase& c : cases) {
    SceneObject& a = AddPlayer("A", c.first);
    SceneObject& b = AddPlayer("B", c.second);
    PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0});
    EXPECT_EQ(zombie.ScanAllPlayers()->name, c.expected) << c.what;
    EXPECT_EQ(zombie.all.size(), 2u) << c.what;
    world.Destroy(&a);
    world.Destroy(&b);
    world.Destroy(&zombie.object());
    // Destroyed objects go at the end of a frame. Without this step the next case would still find
    // the old players, and the count of two would be wrong.
    Frames(1);
  }
}

// The stored distance of 0 lies inside the strike radius, so this also shows that the radius alone
// starts nothing: a strike needs a target.
TEST_F(ZombieBrain, ScanFindsNoneWithoutPlayersAndTheZombieThenOnlyWanders) {
  PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0});
  EXPECT_EQ(zombie.ScanAllPlayers(), nullptr);
  Seconds(3);
  EXPECT_FALSE(zombie.enemy);
  EXPECT_FALSE(zombie.chasing);
  EXPECT_FALSE(zombie.isattack) << "no one to face or strike";
  EXPECT_EQ(zombie.distance, 0.0f) << "the stored distance stays";
}

struct RadiusCase {
  float distance;
  bool chases, attacks;
};

TEST_F(ZombieBrain, ChasesWithinThirtyAndStrikesWithinOneSixtyFiveBothInclusive) {
  const RadiusCase cases[] = {
      {1.65f, true, true}, {1.66f, true, false}, {30.0f, true, false}, {30.01f, false, false}};
  for (const RadiusCase& c : cases) {
    SceneObject& player = AddPlayer("P", {0, 0, c.distance});
    // A stored distance beyond both radii keeps the first frame from striking.
    PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0}, 100.0f);
    // The first frame still decides on the stored 100; the second is the first to decide on the
    // measured distance.
    Frames(2);
    // The player stands on the z axis and the zombie at the origin, so the distance is the given
    // number itself and can be compared exactly, right at the edge of each radius.
    EXPECT_EQ(zombie.distance, c.distance);
    EXPECT_EQ(zombie.chasing, c.chases) << c.distance;
    EXPECT_EQ(zombie.screamer->ActiveSelf(), c.chases) << c.distance;
    EXPECT_EQ(zombie.isattack, c.attacks) << c.distance;
    EXPECT_EQ(zombie.isattacked, c.attacks) << c.distance;
    world.Destroy(&player);
    world.Destroy(&zombie.object());
    Frames(1);
  }
}

TEST_F(ZombieBrain, RunsAtHalfItsBaseSpeedWhenChasingAndWalksAtFullSpeedOtherwise) {
  // The difficulty picks the entry of allSpeed that becomes speed1, so it is set before the zombie
  // is created.
  world.prefs().SetInt("Difficulty", 1);
  SceneObject& player = AddPlayer("P", {0, 0, 10});
  PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0}, 100.0f);
  Animator& animator = *zombie.anim;
  Frames(1);
  ASSERT_EQ(zombie.speed1, zombie.allSpeed[1]);
  // The gait follows how far the zombie moved since the last frame, so each step shifts it by
  // hand; a frame without a shift counts as standing.
  auto step = [&](glm::vec3 by) {
    zombie.object().SetPosition(zombie.object().Position() + by);
    Frames(1);
  };
  step({0, 0, 0.1f});
  EXPECT_TRUE(zombie.chasing);
  EXPECT_FLOAT_EQ(zombie.npc->speed, zombie.speed1 * 0.5f);
  EXPECT_TRUE(animator.GetBool("Run"));
  EXPECT_FALSE(animator.GetBool("Walk"));
  // The zombie is now at most 0.2 ahead of its start, which leaves more than 44 units to the
  // player, well beyond the chase radius of 30.
  player.SetPosition({0, 0, 45});
  step({0, 0, 0.1f});
  EXPECT_FALSE(zombie.chasing);
  EXPECT_FLOAT_EQ(zombie.npc->speed, zombie.speed1);
  EXPECT_TRUE(animator.GetBool("Walk"));
  // Standing still it idles and keeps its speed.
  Frames(1);
  EXPECT_TRUE(animator.GetBool("Idle"));
  EXPECT_FALSE(animator.GetBool("Walk"));
  EXPECT_FLOAT_EQ(zombie.npc->speed, zombie.speed1);
}

TEST_F(ZombieBrain, VisitsTheWanderPointsInListOrderAndWrapsToTheFirst) {
  SceneObject& p1 = *world.FindObject("RandomPos1");
  SceneObject& p2 = AddWanderPoint({-50, 0, 50});
  SceneObject& p3 = AddWanderPoint({-50, 0, -50});
  PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0});
  Frames(1);
  EXPECT_EQ(zombie.posCount, 0);
  EXPECT_EQ(zombie.objetivoRandom.get(), &p1) << "the random start point serves only until the first frame";
  struct Arrival {
    SceneObject* at;
    int index;  // of `at`
    glm::vec3 near;
    int next;
    SceneObject* nextPoint;
  };
  // The second arrival is exactly 1.0 away and still counts, so the reach is inclusive. The third
  // leads from index 2 back to 0.
  const Arrival arrivals[] = {
      {&p1, 0, {0.9f, 0, 0}, 1, &p2}, {&p2, 1, {0, 0, 1.0f}, 2, &p3}, {&p3, 2, {0, 0, 0}, 0, &p1}};
  for (const Arrival& a : arrivals) {
    zombie.object().SetPosition(a.at->Position() + glm::vec3(0, 0, 1.01f));
    Frames(1);
    EXPECT_EQ(zombie.posCount, a.index) << "just beyond `offset` is not there yet";
    zombie.object().SetPosition(a.at->Position() + a.near);
    Frames(1);
    EXPECT_EQ(zombie.posCount, a.next);
    EXPECT_EQ(zombie.objetivoRandom.get(), a.nextPoint);
  }
}

// The player is 10 away, far outside the strike radius, yet the stored 0 starts a strike. It still
// runs after 1.9 seconds and is over by 2.1; then the measured 10 makes the zombie chase.
TEST_F(ZombieBrain, OnItsFirstFrameItTurnsToItsTargetAndStrikesOnceForTwoSeconds) {
  AddPlayer("P", {10, 0, 0});
  PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0});
  Frames(1);
  ASSERT_TRUE(zombie.enemy);
  EXPECT_EQ(zombie.enemy->name, "P");
  EXPECT_EQ(zombie.distance, 0.0f) << "the frame uses the stored distance";
  EXPECT_TRUE(zombie.isattack);
  EXPECT_TRUE(zombie.isattacked);
  // The agent is switched off for the length of the strike and comes back on when it ends.
  EXPECT_FALSE(zombie.npc->IsEnabled());
  EXPECT_TRUE(zombie.anim->GetBool("Attack"));
  EXPECT_GT(glm::dot(zombie.object().Forward(), glm::vec3(1, 0, 0)), 0.999f);
  Seconds(1.9f);
  EXPECT_TRUE(zombie.isattacked);
  Seconds(0.2f);
  EXPECT_FALSE(zombie.isattack);
  EXPECT_TRUE(zombie.npc->IsEnabled());
  EXPECT_TRUE(zombie.chasing);
  EXPECT_TRUE(zombie.anim->GetBool("Run") || zombie.anim->GetBool("Idle"));
}

TEST_F(ZombieBrain, ADestroyedTargetIsReplacedByTheNearestRemainingPlayerInTheSameFrame) {
  SceneObject& near = AddPlayer("Near", {0, 0, 5});
  AddPlayer("Far", {0, 0, -8});
  AddPlayer("Farther", {0, 0, 20});
  PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0}, 100.0f);
  Frames(2);
  ASSERT_EQ(zombie.enemy->name, "Near");
  world.Destroy(&near);
  Frames(1);  // the target goes at the end of this frame
  // This is the first frame that begins with the target gone, and the new one must be found within
  // it: Far at 8 units, ahead of Farther at 20.
  Frames(1);
  ASSERT_TRUE(zombie.enemy);
  EXPECT_EQ(zombie.enemy->name, "Far");
}

// The attack motion sweeps the volume into the player and back: one hurt per strike.
TEST_F(ZombieBrain, EachStrikeOfTheAttackMotionHurtsThePlayerOnce) {
  // At 1.5 units the player stays within the strike radius of 1.65, so a new strike follows as
  // soon as the last one ends.
  world.prefs().SetInt("Difficulty", 2);
  SceneObject& player = AddPlayer("P", {0, 0, 1.5f});
  auto& health = *player.GetComponent<PlayerHealthOffline>();
  PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0});
  AttackObj& volume = *zombie.object().GetComponentInChildren<AttackObj>();
  Frames(1);
  ASSERT_EQ(volume.damage, volume.allDamages[2]);
  ASSERT_GT(volume.damage, 1.0f);
  int hurts = 0;
  float last = health.health;
  // The run goes 0.1 seconds past the fourth start at 6 seconds, too short for that strike's
  // wind-up to reach the player.
  for (int f = 0; f < static_cast<int>(6.1f / kFrame); ++f) {
    Frames(1);
    // Comparing with the previous frame keeps slow regeneration from hiding a hurt. The damage was
    // checked to exceed 1, so a hurt clears this threshold.
    if (health.health < last - 1.0f) ++hurts;
    last = health.health;
  }
  EXPECT_EQ(hurts, 3) << "attacks at 0, 2 and 4 seconds";
  EXPECT_EQ(health.spawnDeathsPogrels, volume.deadtypes);
  EXPECT_TRUE(health.attacked) << "the player's own hurt feedback ran";
}

TEST_F(ZombieBrain, AVolumeHurtsOncePerEntryNotWhileThePlayerStaysInside) {
  SceneObject& player = AddPlayer("P", {0, 0, 30});
  auto& health = *player.GetComponent<PlayerHealthOffline>();
  PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0}, 100.0f);
  // With the brain and the animator off the volume stays where it is, so an entry can come only
  // from moving the player.
  zombie.SetEnabled(false);
  zombie.anim->SetEnabled(false);
  SceneObject& volume = *zombie.object().FindChild("AttackVolume");
  const float damage = volume.GetComponent<AttackObj>()->damage;
  health.maxHealth = 1000.0f;
  health.health = 500.0f;  // far from full: regeneration is slow beside the damage
  auto moveTo = [&](glm::vec3 at, float seconds) {
    player.SetPosition(at);
    Seconds(seconds);
  };
  const glm::vec3 inside = volume.Position() - glm::vec3(0, 1, 0);
  moveTo(inside, 1.0f);
  EXPECT_NEAR(health.health, 500.0f - damage, 1.0f);
  moveTo(inside + glm::vec3(0.2f, 0, 0), 1.0f);
  EXPECT_NEAR(health.health, 500.0f - damage, 1.5f) << "moving inside is staying inside";
  // Leaving and coming back makes a second entry, hence twice the damage below. The tolerances
  // grow from 1 to 2 because regeneration has had longer to add health.
  moveTo({0, 0, 30}, 0.1f);
  moveTo(inside, 0.1f);
  EXPECT_NEAR(health.health, 500.0f - 2 * damage, 2.0f);
}

}  // namespace
}  // namespace dm

namespace dm {
namespace {

// A level without wander points cannot run a zombie: it stands still instead of failing.
using ZombieLevel = testing::ZombieFixture;

// The player is within strike range and the stored distance is 0, so a running zombie would attack
// on its first frame. This one has switched itself off and logged the reason.
TEST_F(ZombieLevel, WithoutWanderPointsAZombieStaysPutAndSaysWhy) {
  AddPlayer("P", {0, 0, 1});
  PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0});
  Frames(150);
  EXPECT_FALSE(zombie.IsEnabled());
  EXPECT_FALSE(zombie.isattack);
  EXPECT_TRUE(world.log().Contains("Zombie 'PogrelZombieOffline' finds no \"RandomPos\" points"));
}

}  // namespace
}  // namespace dm
