// The room kind of the regenerated pogrel: on a map played as a massacre the master client
// removes it at once; otherwise it stays and takes its route.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/PogrelRegenerateIA.h"
#include "game/online/RoomManager.h"

namespace dm {
namespace {

TEST(PogrelRegenerateIA, AMassacreMapRemovesItAtOnceAndAnyOtherKeepsIt) {
  for (const bool massacre : {true, false}) {
    World world;
    world.net().SetOfflineMode(true);
    ASSERT_TRUE(world.net().CreateRoom("SinglePlayer"));
    // The map's match manager, switched off: only its flags are read here.
    auto& room = world.CreateObject("RoomManager").AddComponent<RoomManager>();
    room.SetEnabled(false);
    room.massacre = massacre;
    room.difficulty = 1;
    world.CreateObject("Point").tag = "DuzedPosition";
    Ref<SceneObject> npc(world.Instantiate("DuzedNPC", {0, 0, 0}, glm::quat(1, 0, 0, 0)));
    ASSERT_TRUE(npc);
    for (int i = 0; i < 3; ++i) world.Step(0.02f);
    EXPECT_EQ(static_cast<bool>(npc), !massacre) << massacre;
    if (npc) {
      auto* brain = npc->GetComponent<PogrelRegenerateIA>();
      EXPECT_EQ(brain->speed1, 2.5f);
      EXPECT_EQ(brain->speed2, 5.0f);
      EXPECT_EQ(brain->objetivoRandom->name, "Point");
    }
  }
}

}  // namespace
}  // namespace dm
