// The maps' relief: the ground rises in banks to ledges along the east and west walls. What a
// player walks on, what is drawn and what the navigation mesh covers must be one surface, and
// the slope must be one a person and a zombie walk up.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/world/World.h"

namespace dm {
namespace {

class Relief : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_EQ(world.scenes().LoadSceneNow(GetParam()), "");
    SceneObject* bank = world.FindObject("BankEast");
    ASSERT_NE(bank, nullptr);
    ledge = bank->FindChild("BankEastLedge");
    ASSERT_NE(ledge, nullptr);
    const auto* box = ledge->GetComponent<BoxCollider>();
    top = ledge->Position().y + box->size.y / 2;
    ledgeX = ledge->Position().x;
  }
  // The height of what a ray straight down finds at (x, z).
  float GroundAt(float x, float z) {
    RaycastHit hit;
    EXPECT_TRUE(world.physics().Raycast({x, 20.0f, z}, {0, -1, 0}, 40.0f, hit)) << x;
    return hit.point.y;
  }
  World world;
  SceneObject* ledge = nullptr;
  float top = 0.0f, ledgeX = 0.0f;
};

TEST_P(Relief, TheGroundRisesSteadilyToTheLedgeAndIsDrawnAsItIsWalked) {
  EXPECT_GT(top, 0.5f) << "a bank a player sees";
  // Across the bank from the open ground: never falling, never above the ledge, and no step
  // steeper than a walkable slope.
  float last = GroundAt(ledgeX - 15.0f, 3.0f);
  EXPECT_NEAR(last, 0.0f, 1e-3f);
  for (float x = ledgeX - 15.0f; x <= ledgeX; x += 0.25f) {
    const float h = GroundAt(x, 3.0f);
    EXPECT_GE(h, last - 1e-3f) << x;
    EXPECT_LE(h, top + 1e-3f) << x;
    EXPECT_LT(h - last, 0.25f * std::tan(glm::radians(30.0f))) << "a slope a person walks up, at " << x;
    last = h;
  }
  EXPECT_NEAR(last, top, 1e-3f);
  // Every part of a bank is drawn as the box it collides as.
  for (const char* part : {"BankEast/BankEastSlope", "BankEast/BankEastLedge", "BankWest/BankWestSlope"}) {
    const std::string path = part;
    SceneObject* root = world.FindObject(path.substr(0, path.find('/')));
    SceneObject* o = root ? root->FindChild(path.substr(path.find('/') + 1)) : nullptr;
    ASSERT_NE(o, nullptr) << part;
    const auto* box = o->GetComponent<BoxCollider>();
    const auto* look = o->GetComponent<MeshRenderer>();
    ASSERT_NE(look, nullptr) << part;
    EXPECT_EQ(look->mesh, MeshShape::Box);
    EXPECT_LT(glm::distance(look->size, box->size), 1e-4f) << part;
    EXPECT_LT(glm::distance(look->center, box->center), 1e-4f) << part;
  }
}

TEST_P(Relief, ZombiesFindTheirWayOntoTheLedgeAndAPlayerWalksUpIt) {
  NavSystem& nav = world.navigation();
  ASSERT_TRUE(nav.Build()) << nav.LastError();
  glm::vec3 onLedge;
  ASSERT_TRUE(nav.SamplePosition({ledgeX, top, 0}, 1.0f, onLedge));
  EXPECT_NEAR(onLedge.y, top, 0.3f);
  std::vector<glm::vec3> corners;
  SceneObject* spawn = world.FindObject("playerspawn");
  ASSERT_NE(spawn, nullptr);
  glm::vec3 start;
  ASSERT_TRUE(nav.SamplePosition(spawn->Position(), 2.0f, start));
  ASSERT_TRUE(nav.FindPath(start, onLedge, corners));
  ASSERT_FALSE(corners.empty());
  EXPECT_LT(glm::distance(corners.back(), onLedge), 0.5f) << "the path reaches the ledge";

  SceneObject& walker = world.CreateObject("walker");
  walker.SetPosition({ledgeX - 14.0f, 1.0f, 3.0f});
  auto& capsule = walker.AddComponent<CharacterController>();
  // Walked toward the wall with gravity, as the motor moves a player (the map is not stepped:
  // outside a room it would go back to the menu).
  for (int i = 0; i < 250; ++i) capsule.Move({0.02f * 5.0f, -0.02f * 9.8f, 0});
  EXPECT_NEAR(walker.Position().y - capsule.height / 2, top, 0.15f) << "standing on the ledge";
}

// The village of "Wiki" and the graveyard of "Halloween" stay flat.
INSTANTIATE_TEST_SUITE_P(Maps, Relief, ::testing::Values("SnowMap", "Underworld"));

}  // namespace
}  // namespace dm
