// Where the red arc of a blow points: the attacker's bearing from the player's view, which
// follows him as he turns, and the arc's place at the screen's edge.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetRect.h"
#include "engine/world/World.h"
#include "game/player/DamageDirection.h"

namespace dm {
namespace {

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

TEST(DamageDirection, TheBearingIsTheAttackersSideOfTheView) {
  struct Case {
    float yaw;
    glm::vec3 from;
    float bearing;
  };
  // The player stands at (0, 0, 0); +z is ahead before he turns, +x to his right.
  const Case cases[] = {
      {0, {0, 0, 5}, 0},     {0, {5, 0, 0}, 90},   {0, {-5, 0, 0}, -90}, {0, {0, 0, -5}, 180},
      {90, {5, 0, 0}, 0},    {90, {0, 0, 5}, -90}, {180, {0, 0, 5}, 180},
      {0, {0, 3, 5}, 0},  // a blow from above counts by where it stands, not how high
  };
  World world;
  SceneObject& player = world.CreateObject("Player");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " from " << c.from.x << "," << c.from.z);
    player.SetRotation(Yaw(c.yaw));
    EXPECT_NEAR(std::abs(DamageDirection::Bearing(player, c.from)), std::abs(c.bearing), 1e-3f);
    if (std::abs(c.bearing) < 179.0f) EXPECT_NEAR(DamageDirection::Bearing(player, c.from), c.bearing, 1e-3f);
  }
}

TEST(DamageDirection, TheArcSitsOnTheAttackersEdgeFollowsTheTurnAndFades) {
  World world;
  SceneObject& player = world.CreateObject("Player");
  SceneObject& hud = world.CreateObject(DamageDirection::kObjectName);
  SceneObject& arc = world.CreateObject("Arc", &hud);
  arc.AddComponent<Image>();
  auto& rect = arc.AddComponent<WidgetRect>();
  auto& direction = hud.AddComponent<DamageDirection>();
  direction.arc = Ref<SceneObject>(&arc);
  world.Step(0.02f);
  EXPECT_FALSE(arc.ActiveSelf());

  direction.Show(player, {5, 0, 0});
  world.Step(0.02f);
  EXPECT_TRUE(arc.ActiveSelf());
  EXPECT_NEAR(rect.position.x, DamageDirection::kReachX, 1e-2f) << "at the right edge";
  EXPECT_GT(rect.size.y, rect.size.x) << "standing along the side";
  const float alpha = arc.GetComponent<Image>()->color.a;

  player.SetRotation(Yaw(90));  // he turns to face it
  world.Step(0.02f);
  EXPECT_NEAR(rect.position.y, -DamageDirection::kReachY, 1e-2f) << "now at the top edge";
  EXPECT_GT(rect.size.x, rect.size.y);
  EXPECT_LT(arc.GetComponent<Image>()->color.a, alpha) << "fading";

  for (int i = 0; i < 100; ++i) world.Step(0.02f);
  EXPECT_FALSE(arc.ActiveSelf());
}

}  // namespace
}  // namespace dm
