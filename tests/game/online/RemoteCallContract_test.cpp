// A peer names the method of every remote call it sends, and the room relays whatever a peer
// sends: only the calls the game itself makes, with the arguments it gives them, may run.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/PogrelZombieIA.h"
#include "game/enemies/ZombiesSpawn.h"
#include "game/common/WireContract.h"
#include "server/RoomRules.h"

namespace dm {
namespace {

TEST(RemoteCallContract, OnlyTheGamesOwnCallsRunWhenTheyArrive) {
  World world;
  world.net().SetOfflineMode(true);
  world.net().CreateRoom("SinglePlayer");
  ASSERT_EQ(world.scenes().LoadSceneNow("Wiki"), "");
  world.Step(0.02f);
  world.FindComponent<ZombiesSpawn>()->SetEnabled(false);
  SceneObject* zombie = world.netBridge().InstantiateRoomObject("PogrelZombie", {5, 0, 5}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(zombie, nullptr);
  auto* brain = zombie->GetComponent<PogrelZombieIA>();
  const int full = brain->health;

  net::PlayerInfo hostile;
  hostile.actorNumber = 7;
  struct Case {
    const char* method;
    std::vector<net::NetArg> args;
    int healthAfter;
  };
  const Case cases[] = {
      {"NewDamage", {1000}, full},                  // declared, but no peer ever calls it
      {"AddDamage", {std::string("34")}, full},     // the game's call with the wrong argument type
      {"AddDamage", {}, full},                      // ... or too few
      {"AddDamage", {34}, full - 34},               // the call as the game makes it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    world.netBridge().OnRemoteCall(zombie->viewId, c.method, c.args, hostile);
    EXPECT_EQ(brain->health, c.healthAfter);
  }
}

// The room service keeps its own copy of what a non-master may make and which calls anyone may
// make (it cannot see the game): a name renamed in the contract must be renamed there too, or
// the server would refuse the game's own avatars and calls.
TEST(RemoteCallContract, TheServersRulesNameTheContractsTemplatesAndCalls) {
  const net::RoomRules rules;
  for (const std::string& name : rules.playerTemplates) {
    EXPECT_NE(std::find(wire::kTemplates.begin(), wire::kTemplates.end(), name), wire::kTemplates.end()) << name;
  }
  EXPECT_TRUE(rules.playerTemplates.count(wire::kPlayer));
  for (const char* pogrel : wire::kDeathPogrels) EXPECT_TRUE(rules.playerTemplates.count(pogrel)) << pogrel;
  for (const std::string& method : rules.openCalls) EXPECT_NE(wire::FindRemoteCall(method), nullptr) << method;
}

}  // namespace
}  // namespace dm
