// The escort rule's verdicts at their bounds and its loss, the companion's knife and gait, and
// the regenerated pogrel's speeds and route.

#include <string>

#include "CampaignWorld.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Slider.h"
#include "game/campaign/TriggerAct_UseNPC.h"
#include "game/enemies/DestroyPogrelZombieOffline.h"
#include "game/enemies/DistanceManager.h"
#include "game/enemies/PogrelRegenerateIAOffline.h"
#include "game/enemies/PogrelZombieIAOffline.h"
#include "game/enemies/ZizedorIA.h"

namespace dm {
namespace {

class EscortRule : public testing::CampaignWorld {
 protected:
  EscortRule() {
    rule.use = true;
    rule.MaxDistance = 60.0f;
    rule.MinDistance = 3.0f;
    rule.target = Ref<SceneObject>(&player);
    rule.text = Ref<Text>(&verdict);
    rule.loser = Ref<Text>(&loss);
    rule.sliderdistance = Ref<Slider>(&gauge.AddComponent<Slider>());
  }
  // The rule's object stands at the origin and the player is moved along z alone, so his z is the
  // distance measured. The frame gives the rule time to write its verdict.
  std::string VerdictAt(float distance) {
    player.SetPosition({0, 0, distance});
    Frames(1);
    return verdict.text;
  }

  SceneObject& player = Object("Player");
  SceneObject& gauge = Object("Gauge");
  Text& verdict = Label("Verdict");
  Text& loss = Label("Loss");
  DistanceManager& rule = Object("Npc").AddComponent<DistanceManager>();
};

TEST_F(EscortRule, GivesItsVerdictsAtTheirBounds) {
  using T = DistanceManager::NPCType;
  // The cases sit right at the bounds. For the companion, 16 is already far. For the pogrel, 3
  // still counts as too close while 3.01 is perfect, and 38 is already far.
  struct Case {
    T type;
    int language;
    float distance;
    const char* verdict;
  };
  const Case cases[] = {
      {T::zizedor, 0, 15.9f, "Distancia Perfecta"}, {T::zizedor, 0, 16.0f, "Lejos"},
      {T::zizedor, 1, 16.0f, "Far"},                {T::regeneratepogrel, 0, 3.0f, "Demasiado Cerca"},
      {T::regeneratepogrel, 0, 3.01f, "Distancia Perfecta"}, {T::regeneratepogrel, 0, 37.9f, "Distancia Perfecta"},
      {T::regeneratepogrel, 0, 38.0f, "Lejos"},     {T::regeneratepogrel, 1, 2.0f, "Too close"},
  };
  for (const Case& c : cases) {
    rule.type = c.type;
    SetLanguage(c.language);
    EXPECT_EQ(VerdictAt(c.distance), c.verdict) << static_cast<int>(c.type) << " at " << c.distance;
    // No distance in the table reaches the limit of 60, so a verdict of far must not count as a
    // loss.
    EXPECT_EQ(loss.text, "");
  }
  EXPECT_EQ(gauge.GetComponent<Slider>()->maxValue, 60.0f);
  // Switching the rule off has to hide its gauge and its verdict too, not just freeze them.
  rule.use = false;
  Frames(1);
  EXPECT_FALSE(gauge.ActiveSelf());
  EXPECT_FALSE(verdict.object().ActiveSelf());
}

TEST_F(EscortRule, StrayingToTheLimitLosesTheLevelThreeSecondsLaterWhateverHappensMeanwhile) {
  rule.type = DistanceManager::NPCType::regeneratepogrel;
  // A tenth short of the limit nothing is lost; at exactly 60 the loss is declared.
  VerdictAt(59.9f);
  EXPECT_EQ(loss.text, "");
  VerdictAt(60.0f);
  EXPECT_EQ(loss.text, "Has perdido a Duzed.");
  VerdictAt(10.0f);  // back in time, but too late
  Seconds(2.9f);
  // This world was created bare, so the level's name turning up as the active scene can only come
  // from the loss. The countdown starts at the frame at 60: it stands at about 2.92 seconds here
  // and at 3.12 for the last check.
  EXPECT_NE(world.scenes().ActiveSceneName(), "Campaña");
  Seconds(0.2f);
  EXPECT_EQ(world.scenes().ActiveSceneName(), "Campaña");
}

// ----- The companion ---------------------------------------------------------------------------

class Companion : public testing::CampaignWorld {
 protected:
  Companion() {
    // A route point for him to head for, in place before the first frame runs.
    Object("RandomPos1", {50, 0, 50}).tag = "RandomPos";
    body.SetPosition({0, 0, 0});
    hand.SetParent(&body, false);
    // Set after the parenting, so that it places the hand relative to the body: 1.1 up and 0.3
    // ahead.
    hand.localPosition = {0, 1.1f, 0.3f};
    zizedor.zombietag = "Zombie";
    zizedor.allSpeed = {3.0f, 3.5f, 4.0f};
    zizedor.range = 2;
    zizedor.damage = 50;
    zizedor.attacktime = 0.5f;
    zizedor.attackendtime = 0.5f;
    zizedor.direction = Ref<SceneObject>(&hand);
  }

  SceneObject& body = Object("Zizedor");
  SceneObject& hand = Object("Hand");
  NavAgent& agent = body.AddComponent<NavAgent>();
  ZizedorIA& zizedor = body.AddComponent<ZizedorIA>();
};

TEST_F(Companion, KnifesAZombieInReachAndItsCorpseIsMarkedAsHisKill) {
  SceneObject* zombie = world.Instantiate("PogrelZombieOffline", {0, 0, 1.5f}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(zombie, nullptr);
  // A Ref turns false once its object is destroyed, which the test relies on below; a plain
  // pointer would be left dangling.
  Ref<PogrelZombieIAOffline> brain(zombie->GetComponent<PogrelZombieIAOffline>());
  Seconds(0.3f);
  EXPECT_TRUE(zizedor.isattacked);
  EXPECT_EQ(brain->health, 100) << "the stab comes attacktime into the attack";
  // At 0.6 seconds the first stab, due at 0.5, has landed: 100 - 50 = 50.
  Seconds(0.3f);
  EXPECT_EQ(brain->health, 50);
  EXPECT_EQ(brain->typePlayer, 1);
  // The attack ends half a second after its stab, so the second stab falls near 1.5 seconds and
  // takes the last 50. The check comes at about 1.7.
  Seconds(1.1f);
  EXPECT_FALSE(brain) << "a second attack follows while it stays in reach";
  SceneObject* corpse = world.FindObject("deadzombieOffline");
  ASSERT_NE(corpse, nullptr);
  // The killer's type passes from the zombie to its corpse, so the same 1 is expected in both.
  EXPECT_EQ(corpse->GetComponent<DestroyPogrelZombieOffline>()->type, 1);
}

TEST_F(Companion, RunsAtTwiceHisWalkingSpeedAndKeepsToHisRouteWithNoEnemy) {
  Frames(1);
  EXPECT_EQ(zizedor.speed1, 3.0f);
  SceneObject& enemy = Object("Zombie", {0, 0, 20});
  enemy.tag = "Zombie";
  // Refreshes his list of enemies by hand, so that the new one counts on the very next frame.
  zizedor.GetAllPlayers();
  // With no navigation mesh he stays where he is put, so the test nudges him to make him count as
  // moving. The running speed is then 2 * 3 = 6.
  body.SetPosition({0, 0, 0.1f});
  Frames(1);
  EXPECT_TRUE(zizedor.chasing);
  EXPECT_EQ(agent.speed, 6.0f);
  world.Destroy(&enemy);
  Frames(1);
  body.SetPosition({0, 0, 0.2f});
  Frames(2);
  EXPECT_FALSE(zizedor.chasing);
  EXPECT_EQ(agent.speed, 3.0f);
}

// ----- The escorted pogrel ---------------------------------------------------------------------

TEST_F(Companion, TheRegeneratedPogrelWalksItsRouteAndRunsAtDoubleSpeedWithinReach) {
  // Three route points at x 0, 10 and 20, made before the pogrel, so that they are there when he
  // looks for his route.
  for (int i = 0; i < 3; ++i) Object("Duzed" + std::to_string(i), {float(10 * i), 0, 40}).tag = "DuzedPosition";
  SceneObject& npc = Object("Duzed");
  auto& npcAgent = npc.AddComponent<NavAgent>();
  auto& duzed = npc.AddComponent<PogrelRegenerateIAOffline>();
  duzed.allSpeed = {2.0f, 2.5f, 3.0f};
  SceneObject& prey = Object("Prey", {0, 0, 31});
  prey.tag = "Player";
  Frames(1);
  EXPECT_EQ(duzed.enemy.get(), &prey);
  struct Case {
    float distance;
    float speed;
  };
  // The reach includes its bound: at 31 he walks at 2, at exactly 30 he chases at 2 * 2 = 4.
  for (const Case c : {Case{31.0f, 2.0f}, Case{30.0f, 4.0f}}) {
    npc.SetPosition(npc.Position() + glm::vec3(0.01f, 0, 0));  // it moved since the last frame
    // The prey is placed after the nudge and from the pogrel's new position, so that the distance
    // is the one in the table.
    prey.SetPosition(npc.Position() + glm::vec3(0, 0, c.distance));
    Frames(1);
    EXPECT_EQ(duzed.chasing, c.speed > 2.0f) << c.distance;
    EXPECT_EQ(npcAgent.speed, c.speed) << c.distance;
  }
  // A trigger restarts its route: it heads for the first point again.
  duzed.posCount = 2;
  // The volume lies far from everyone, so it is the flag set below that fires it and not somebody
  // walking in.
  auto& trigger = Volume<TriggerAct_UseNPC>({0, 1, 500});
  trigger.npc = Ref<PogrelRegenerateIAOffline>(&duzed);
  trigger.isObjActive = trigger.resetpos = trigger.UseIA = true;
  trigger.isActive = true;
  Frames(1);
  // Back from 2 to 0, and the target has to follow the counter: resetting the number alone would
  // leave him heading for his old point.
  EXPECT_EQ(duzed.posCount, 0);
  EXPECT_EQ(duzed.objetivoRandom->name, "Duzed0");
  EXPECT_TRUE(duzed.isActive);
}

}  // namespace
}  // namespace dm
