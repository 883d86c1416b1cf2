// Trigger events, ray casts, the broad phase against brute force, and the character motor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

#include "TriggerLog.h"
#include "engine/world/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneObject.h"

namespace dm::test {
namespace {

using Journal = std::vector<std::string>;

class PhysicsTest : public ::testing::Test {
 protected:
  template <class C>
  C& Make(const std::string& name, const glm::vec3& at, bool trigger = false) {
    SceneObject& o = world.CreateObject(name);
    o.SetPosition(at);
    auto& log = o.AddComponent<TriggerLog>();
    log.journal = &journal;
    auto& c = o.AddComponent<C>();
    c.isTrigger = trigger;
    return c;
  }
  // One frame of exactly one physics step.
  void StepOnce() { world.Step(world.time().fixedDeltaTime); }

  Journal journal;  // before the world: its teardown may still write leave events
  World world;
};

TEST_F(PhysicsTest, TriggerReportsEnterStayLeaveToBothObjects) {
  Make<BoxCollider>("volume", {0, 0, 0}, true);
  auto& ball = Make<SphereCollider>("ball", {5, 0, 0});
  StepOnce();
  EXPECT_TRUE(journal.empty());

  ball.object().SetPosition({0.8f, 0, 0});
  StepOnce();
  StepOnce();
  ball.object().SetPosition({5, 0, 0});
  StepOnce();
  StepOnce();
  EXPECT_EQ(journal, (Journal{"volume:enter:ball", "ball:enter:volume", "volume:stay:ball", "ball:stay:volume",
                              "volume:leave:ball", "ball:leave:volume"}));
}

TEST_F(PhysicsTest, TriggerPairsAreReportedInRegistrationOrder) {
  auto& late = Make<SphereCollider>("late", {0, 0, 0}, true);
  Make<BoxCollider>("first", {0, 0, 0}, true);
  Make<SphereCollider>("second", {0.2f, 0, 0});
  (void)late;
  StepOnce();
  // Pairs (late, first), (late, second), (first, second); in each the earlier one hears first.
  EXPECT_EQ(journal, (Journal{"late:enter:first", "first:enter:late", "late:enter:second", "second:enter:late",
                              "first:enter:second", "second:enter:first"}));
}

TEST_F(PhysicsTest, TwoCollidersThatAreNotTriggersDoNotReport) {
  Make<BoxCollider>("a", {0, 0, 0});
  Make<BoxCollider>("b", {0.5f, 0, 0});
  StepOnce();
  EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsTest, PartsOfOneObjectDoNotTriggerEachOther) {
  auto& body = Make<CapsuleCollider>("zombie", {0, 0, 0});
  SceneObject& hand = world.CreateObject("hand", &body.object());
  hand.AddComponent<BoxCollider>().isTrigger = true;
  StepOnce();
  EXPECT_TRUE(journal.empty());
}

// Whichever way a collider goes away, whoever it touched hears it leave.
TEST_F(PhysicsTest, SwitchingOffAColliderEndsItsContacts) {
  struct Case {
    const char* name;
    void (*off)(World&, Collider&);
    Journal expected;
  };
  const std::vector<Case> cases = {
      {"disabled", [](World&, Collider& c) { c.SetEnabled(false); },
       {"volume:leave:ball", "ball:leave:volume"}},  // the ball's other components still listen
      {"deactivated", [](World&, Collider& c) { c.object().SetActive(false); }, {"volume:leave:ball"}},
      // A destroy happens at the end of the frame, so that frame still stays; the leave follows
      // at once, not at the next physics step.
      {"destroyed", [](World& w, Collider& c) { w.Destroy(&c.object()); },
       {"volume:stay:ball", "ball:stay:volume", "volume:leave:ball"}},
      {"collider destroyed", [](World& w, Collider& c) { w.Destroy(&c); },
       {"volume:stay:ball", "ball:stay:volume", "volume:leave:ball", "ball:leave:volume"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Journal j;
    SceneObject& v = w.CreateObject("volume");
    v.AddComponent<TriggerLog>().journal = &j;
    v.AddComponent<BoxCollider>().isTrigger = true;
    SceneObject& b = w.CreateObject("ball");
    b.AddComponent<TriggerLog>().journal = &j;
    auto& ball = b.AddComponent<SphereCollider>();
    w.Step(w.time().fixedDeltaTime);
    ASSERT_EQ(j.size(), 2u);
    j.clear();
    c.off(w, ball);
    w.Step(w.time().fixedDeltaTime);
    EXPECT_EQ(w.physics().ContactCount(), 0u);
    w.Step(w.time().fixedDeltaTime);
    EXPECT_EQ(j, c.expected);
    EXPECT_EQ(w.physics().ContactCount(), 0u);
    for (auto* log : w.FindComponents(TriggerLog::StaticType(), true)) static_cast<TriggerLog*>(log)->journal = nullptr;
  }
}

TEST_F(PhysicsTest, AColliderSwitchedOnAgainEntersAgain) {
  Make<BoxCollider>("volume", {0, 0, 0}, true);
  auto& ball = Make<SphereCollider>("ball", {0, 0, 0});
  StepOnce();
  ball.SetEnabled(false);
  StepOnce();
  ball.SetEnabled(true);
  StepOnce();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "volume:enter:ball"), 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "volume:leave:ball"), 1);
}

// ----- Ray casts -------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastFindsTheNearestSolidColliderWithinItsLength) {
  Make<BoxCollider>("far", {0, 0, 10});
  Make<SphereCollider>("near", {0, 0, 5});
  Make<BoxCollider>("trigger", {0, 0, 2}, true);

  RaycastHit hit;
  ASSERT_TRUE(world.physics().Raycast({0, 0, 0}, {0, 0, 2}, 100.0f, hit));  // direction need not be unit
  EXPECT_EQ(hit.collider->object().name, "near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

  EXPECT_FALSE(world.physics().Raycast({0, 0, 0}, {0, 0, 1}, 4.4f, hit));
  EXPECT_TRUE(world.physics().Raycast({0, 0, 0}, {0, 0, 1}, 4.6f, hit));
  EXPECT_FALSE(world.physics().Raycast({0, 0, 0}, {0, 0, -1}, 100.0f, hit));
  EXPECT_FALSE(world.physics().Raycast({0, 0, 0}, {0, 0, 0}, 100.0f, hit));

  const auto all = world.physics().RaycastAll({0, 0, 0}, {0, 0, 1}, INFINITY);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->object().name, "near");
  EXPECT_EQ(all[1].collider->object().name, "far");
  EXPECT_NEAR(all[1].distance, 9.5f, 1e-4f);
}

TEST_F(PhysicsTest, RaycastHitsEachShapeOnItsSurface) {
  struct Case {
    const char* name;
    Collider* collider;
    float distance;
    glm::vec3 normal;
  };
  auto& box = Make<BoxCollider>("box", {0, 0, 0});
  box.size = {2, 2, 2};
  box.object().SetEulerAngles({0, 45, 0});  // a corner faces the ray
  auto& capsule = Make<CapsuleCollider>("capsule", {20, 0, 0});
  capsule.direction = 0;  // lying along x, so the ray meets its end cap
  auto& sphere = Make<SphereCollider>("sphere", {40, 0, 0});
  sphere.object().localScale = glm::vec3(2.0f);
  const std::vector<Case> cases = {
      {"turned box from the side", &box, 10.0f - std::sqrt(2.0f), {0, 0, -1}},
      {"capsule cap", &capsule, 10.0f - 1.0f, {-1, 0, 0}},
      {"scaled sphere", &sphere, 10.0f - 1.0f, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 center = c.collider->object().Position();
    const glm::vec3 from = c.normal.z != 0 ? center + glm::vec3(0, 0, -10) : center + glm::vec3(-10, 0, 0);
    RaycastHit hit;
    ASSERT_TRUE(world.physics().Raycast(from, -c.normal, 50.0f, hit));
    EXPECT_EQ(hit.collider, c.collider);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    if (c.collider != &box) {
      EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-3f);
    }
  }
}

TEST_F(PhysicsTest, RaycastIgnoresTheColliderItStartsInAndSeesMovesAfterASync) {
  Make<BoxCollider>("around", {0, 0, 0}).size = {4, 4, 4};
  auto& target = Make<BoxCollider>("target", {0, 0, 10});
  RaycastHit hit;
  ASSERT_TRUE(world.physics().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
  EXPECT_EQ(hit.collider, &target);
  target.object().SetPosition({0, 0, 6});
  world.physics().SyncTransforms();
  ASSERT_TRUE(world.physics().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
}

// The grid must find exactly what testing every pair finds, among the pairs that matter: a
// trigger and another collider, at least one of whose objects hears trigger events, on layers
// that are not told to ignore each other. It must go on doing so once the colliders have
// settled into the table of those that stay put, and after some of those move, are switched
// off and on, destroyed, or joined by new ones.
class BroadPhaseTest : public PhysicsTest {
 protected:
  Collider& Add(int i) {
    SceneObject& o = world.CreateObject("c" + std::to_string(i));
    if (i % 2 == 0) o.AddComponent<test::TriggerLog>();
    o.layer = i % 7 == 0 ? 9 : i % 11 == 0 ? 10 : 0;
    o.SetPosition({pos(rng), pos(rng) * 0.05f, pos(rng)});
    o.SetEulerAngles({0, pos(rng) * 3.0f, 0});
    Collider* c = nullptr;
    switch (i % 3) {
      case 0: c = &o.AddComponent<BoxCollider>(); static_cast<BoxCollider*>(c)->size = {size(rng), 1, size(rng)}; break;
      case 1: c = &o.AddComponent<SphereCollider>(); static_cast<SphereCollider*>(c)->radius = size(rng) * 0.5f; break;
      default: c = &o.AddComponent<CapsuleCollider>(); static_cast<CapsuleCollider*>(c)->height = size(rng) * 2; break;
    }
    c->isTrigger = i % 5 == 0;
    return *c;
  }
  bool Hears(const Collider& c) const { return c.object().GetComponent<test::TriggerLog>() != nullptr; }

  // Compares the contacts and some ray casts with brute force over the live colliders.
  void ExpectSameAsBruteForce(const std::string& phase) {
    SCOPED_TRACE(phase);
    std::vector<Collider*> live;
    for (Collider* c : all)
      if (c->IsLive()) live.push_back(c);
    size_t expected = 0;
    for (size_t i = 0; i < live.size(); ++i)
      for (size_t j = i + 1; j < live.size(); ++j)
        if ((live[i]->isTrigger || live[j]->isTrigger) && (Hears(*live[i]) || Hears(*live[j])) &&
            !world.physics().LayersIgnored(live[i]->object().layer, live[j]->object().layer) &&
            geom::Overlap(live[i]->ComputeShape(), live[j]->ComputeShape()))
          ++expected;
    EXPECT_GT(expected, 20u);
    EXPECT_EQ(world.physics().ContactCount(), expected);

    std::uniform_real_distribution<float> dir(-1.0f, 1.0f);
    for (int r = 0; r < 200; ++r) {
      const glm::vec3 from(pos(rng), 3.0f, pos(rng));
      const glm::vec3 d = glm::normalize(glm::vec3(dir(rng), dir(rng) * 0.2f - 0.05f, dir(rng)));
      float best = INFINITY;
      for (Collider* c : live)
        if (!c->isTrigger)
          if (auto h = geom::Raycast(c->ComputeShape(), from, d, 80.0f)) best = std::min(best, h->distance);
      RaycastHit hit;
      const bool found = world.physics().Raycast(from, d, 80.0f, hit);
      ASSERT_EQ(found, std::isfinite(best)) << "ray " << r;
      // The physics world normalises the direction again; a ray that grazes a capsule's side
      // turns that last bit into some tenths of a millimetre.
      if (found) {
        EXPECT_NEAR(hit.distance, best, 2e-3f) << "ray " << r;
      }
    }
    const glm::vec3 at(pos(rng), 0.0f, pos(rng));
    size_t near = 0;
    for (Collider* c : live)
      near += !c->isTrigger && geom::Overlap(WorldShape::Round(at, at, 10.0f), c->ComputeShape());
    EXPECT_EQ(world.physics().OverlapSphere(at, 10.0f).size(), near);
  }

  std::mt19937 rng{7};
  std::uniform_real_distribution<float> pos{-60.0f, 60.0f}, size{0.3f, 6.0f};
  std::vector<Collider*> all;
};

TEST_F(BroadPhaseTest, MatchesBruteForceAsCollidersSettleMoveAndChange) {
  world.physics().IgnoreLayerPair(9, 10);
  for (int i = 0; i < 300; ++i) all.push_back(&Add(i));
  SceneObject& groundObject = world.CreateObject("ground");  // hears, like the even ones
  groundObject.AddComponent<test::TriggerLog>();
  auto& ground = groundObject.AddComponent<BoxCollider>();  // large: in no cell
  ground.size = {200, 0.2f, 200};
  all.push_back(&ground);
  StepOnce();
  ExpectSameAsBruteForce("first step");

  for (int i = 0; i < 100; ++i) StepOnce();  // long enough for everything to count as staying put
  ExpectSameAsBruteForce("settled");

  for (int i = 0; i < 300; i += 4) all[i]->object().SetPosition({pos(rng), 0.0f, pos(rng)});
  StepOnce();
  ExpectSameAsBruteForce("moved");

  for (int i = 1; i < 300; i += 9) all[i]->SetEnabled(false);
  for (int i = 2; i < 300; i += 13) all[i]->object().SetActive(false);
  StepOnce();
  ExpectSameAsBruteForce("switched off");

  for (int i = 1; i < 300; i += 9) all[i]->SetEnabled(true);
  for (int i = 3; i < 300; i += 10) {
    world.DestroyImmediate(all[i]->object());
    all[i] = &Add(1000 + i);
  }
  StepOnce();
  ExpectSameAsBruteForce("switched on, destroyed and replaced");

  for (int i = 0; i < 100; ++i) StepOnce();
  for (int i = 0; i < 300; i += 7) all[i]->object().SetPosition({pos(rng), 0.0f, pos(rng)});
  StepOnce();
  ExpectSameAsBruteForce("settled again, then moved");
}

// The exact capsule-against-box test and its early outs agree with the nearest points found
// by search, for capsules and spheres around turned boxes: clear of them, touching a face,
// an edge or a corner, crossing them, or inside.
TEST(ShapeTest, RoundAgainstBoxAgreesWithTheNearestPoints) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f), extent(0.1f, 2.0f), radius(0.05f, 1.0f);
  int overlaps = 0;
  for (int n = 0; n < 20000; ++n) {
    const glm::quat turn = glm::normalize(glm::quat(u(rng), u(rng), u(rng), u(rng)));
    const WorldShape box = WorldShape::Box({u(rng), u(rng), u(rng)}, turn, {extent(rng), extent(rng), extent(rng)});
    const glm::vec3 a = box.center + glm::vec3(u(rng), u(rng), u(rng)) * 4.0f;
    const glm::vec3 b = n % 4 == 0 ? a : a + glm::vec3(u(rng), u(rng), u(rng)) * 3.0f;
    const WorldShape round = WorldShape::Round(a, b, radius(rng));
    glm::vec3 onSegment, onBox;
    geom::ClosestSegmentBox(box, round.a, round.b, onSegment, onBox);
    const float gap = glm::distance(onSegment, onBox) - round.radius;
    if (std::fabs(gap) < 1e-3f) continue;  // too close to call for the search
    const bool expected = gap < 0.0f;
    overlaps += expected;
    ASSERT_EQ(geom::Overlap(box, round), expected) << "case " << n << ", gap " << gap;
    ASSERT_EQ(geom::Overlap(round, box), expected) << "case " << n;
    ASSERT_EQ(geom::Penetrate(round, box).has_value(), expected) << "case " << n;
  }
  EXPECT_GT(overlaps, 2000);
  EXPECT_LT(overlaps, 18000);
}

// ----- The character motor ---------------------------------------------------------------------

class MotorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject& g = world.CreateObject("ground");
    g.SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().size = {100, 1, 100};
    SceneObject& p = world.CreateObject("player");
    p.SetPosition({0, 1.0f, 0});
    motor = &p.AddComponent<CharacterMotor>();
    motor->maxForwardSpeed = 6;
    motor->maxBackwardsSpeed = 3;
    motor->maxSidewaysSpeed = 4;
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::round(seconds * 50)); ++i) world.Step(0.02f);
  }
  float FlatSpeed() const { return glm::length(glm::vec2(motor->velocity.x, motor->velocity.z)); }

  World world;
  CharacterMotor* motor = nullptr;
};

TEST_F(MotorTest, SpeedLimitsFollowTheDirectionRelativeToTheFacing) {
  struct Case {
    const char* name;
    glm::vec3 input;  // in the player's own space
    float speed;
  };
  const std::vector<Case> cases = {
      {"forward", {0, 0, 1}, 6}, {"backward", {0, 0, -1}, 3}, {"sideways", {1, 0, 0}, 4},
      {"half forward", {0, 0, 0.5f}, 3}, {"longer than one", {0, 0, 3}, 6},
      // On the ellipse through 4 (x) and 6 (z): 1 / sqrt(0.5/16 + 0.5/36).
      {"diagonal forward", {0.7071068f, 0, 0.7071068f}, 1.0f / std::sqrt(0.5f / 16 + 0.5f / 36)},
  };
  motor->object().SetEulerAngles({0, 90, 0});  // facing +x: the inputs turn with the player
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    motor->inputMoveDirection = c.input;
    Run(1.0f);
    EXPECT_NEAR(FlatSpeed(), c.speed, 1e-3f);
    const glm::vec3 dir = glm::normalize(glm::vec3(motor->velocity.x, 0, motor->velocity.z));
    EXPECT_NEAR(glm::dot(dir, glm::normalize(motor->object().Rotation() * c.input)), 1.0f, 1e-3f);
    EXPECT_TRUE(motor->grounded);
    EXPECT_TRUE(motor->isWalking);
  }
}

TEST_F(MotorTest, IsWalkingFollowsTheHorizontalVelocity) {
  motor->inputMoveDirection = {0, 0, 1};
  Run(0.5f);
  EXPECT_TRUE(motor->isWalking);
  motor->inputMoveDirection = {0, 0, 0};
  Run(1.0f);
  EXPECT_FALSE(motor->isWalking);
  EXPECT_TRUE(motor->grounded);  // falling onto the ground each step is not walking
  // Just above and at the threshold of 0.01 on one axis.
  motor->useFixedUpdate = false;
  motor->gravity = 0;
  motor->maxGroundAcceleration = 0;
  motor->velocity = {0, 0, 0.011f};
  world.Step(0.02f);
  EXPECT_TRUE(motor->isWalking);
  motor->velocity = {-0.01f, 0, 0.01f};
  world.Step(0.02f);
  EXPECT_FALSE(motor->isWalking);
}

TEST_F(MotorTest, WithoutControlTheMotorComesToAHalt) {
  motor->inputMoveDirection = {0, 0, 1};
  Run(1.0f);
  motor->canControl = false;
  Run(1.0f);
  EXPECT_EQ(FlatSpeed(), 0.0f);
  EXPECT_FALSE(motor->isWalking);
  EXPECT_EQ(motor->inputMoveDirection, glm::vec3(0, 0, 1));  // the input is kept, only ignored
}

TEST_F(MotorTest, SlidesAlongAWallInsteadOfEnteringIt) {
  SceneObject& wall = world.CreateObject("wall");
  wall.SetPosition({3, 1, 0});
  wall.AddComponent<BoxCollider>().size = {1, 3, 40};  // its face at x = 2.5
  motor->inputMoveDirection = glm::normalize(glm::vec3(1, 0, 1));
  Run(2.0f);
  const glm::vec3 p = motor->object().Position();
  EXPECT_NEAR(p.x, 2.5f - 0.5f, 0.02f);  // touching, not inside
  EXPECT_GT(p.z, 5.0f);                  // still moving along it
  EXPECT_NEAR(motor->velocity.x, 0.0f, 0.05f);
  EXPECT_GT(motor->velocity.z, 3.0f);
  EXPECT_TRUE(motor->isWalking);
}

TEST_F(MotorTest, FallsToTheGroundAndJumpsToItsHeight) {
  motor->object().SetPosition({0, 5, 0});
  Run(0.1f);
  EXPECT_FALSE(motor->grounded);
  Run(2.0f);
  EXPECT_TRUE(motor->grounded);
  EXPECT_NEAR(motor->object().Position().y, 1.0f, 0.02f);  // a 2-unit capsule on the ground at 0

  motor->jumpHeight = 1.5f;
  motor->inputJump = true;
  float top = 0.0f;
  for (int i = 0; i < 100; ++i) {
    world.Step(0.02f);
    top = std::max(top, motor->object().Position().y);
  }
  EXPECT_NEAR(top, 2.5f, 0.1f);
  EXPECT_TRUE(motor->grounded);  // landed, and holding the button does not jump again
  EXPECT_NEAR(motor->object().Position().y, 1.0f, 0.02f);
}

TEST_F(MotorTest, ControllerIsAddedWhenMissingAndIgnoresItsOwnParts) {
  CharacterController* cc = motor->GetComponent<CharacterController>();
  ASSERT_NE(cc, nullptr);
  SceneObject& hitbox = world.CreateObject("head", &motor->object());
  hitbox.localPosition = {0, 0.5f, 0.3f};
  hitbox.AddComponent<SphereCollider>().radius = 0.3f;  // overlaps the capsule: must not push it
  motor->inputMoveDirection = {0, 0, 1};
  Run(1.0f);
  EXPECT_NEAR(motor->object().Position().y, 1.0f, 0.02f);
  EXPECT_GT(motor->object().Position().z, 3.0f);
}

TEST_F(MotorTest, BeingPushedOutOfABlockIsNoSpeed) {
  // A block appears where the player stands: the push out of it must not fling him.
  SceneObject& crate = world.CreateObject("crate");
  crate.SetPosition({0, 1.0f, 0.5f});
  crate.AddComponent<BoxCollider>().size = {1, 2, 1};
  Run(1.0f);
  EXPECT_LT(FlatSpeed(), 0.5f);
  EXPECT_LT(glm::length(glm::vec2(motor->object().Position().x, motor->object().Position().z)), 1.5f);
}

TEST_F(MotorTest, CharactersPassThroughOneAnother) {
  SceneObject& other = world.CreateObject("other player");
  other.SetPosition({0, 1.0f, 0.1f});
  other.AddComponent<CharacterController>();
  Run(1.0f);
  EXPECT_LT(glm::distance(motor->object().Position(), glm::vec3(0, 1, 0)), 0.02f);
}

TEST_F(MotorTest, ABodyWhoseControllerIsOffStaysWhereItIs) {
  Run(0.5f);
  const glm::vec3 at = motor->object().Position();
  motor->inputMoveDirection = {0, 0, 1};
  motor->GetComponent<CharacterController>()->SetEnabled(false);
  Run(1.0f);
  EXPECT_EQ(motor->object().Position(), at) << "neither walking on nor falling through the ground";
  EXPECT_FALSE(motor->isWalking);
}

// The layer table is level data: a mistake in it names the file and what is wrong.
TEST_F(PhysicsTest, LayerTableErrors) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {R"({"layers": {"A": 1, "B": 2}, "ignore": [["A", "B"]]})", ""},
      {R"({"layers": {"A": 40}})", "from 0 to 31"},
      {R"({"layers": {"A": 1}, "ignore": [["A", "C"]]})", "unknown layer"},
      {R"({"layers": {"A": 1}, "ignore": [["A"]]})", "pair of layer names"},
      {R"([1, 2])", "expected"},
      {R"({"layers": )", "malformed JSON"},
  };
  const std::string path = ::testing::TempDir() + "/physics_layers.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    { std::ofstream(path) << c.text; }
    PhysicsWorld physics(world);
    const std::string error = physics.LoadLayers(path);
    if (*c.says == '\0') {
      EXPECT_EQ(error, "");
      EXPECT_TRUE(physics.LayersIgnored(2, 1));
      EXPECT_FALSE(physics.LayersIgnored(1, 1));
    } else {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_NE(error.find(path), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace dm::test
