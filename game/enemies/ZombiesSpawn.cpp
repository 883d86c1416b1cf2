/*
 * Feeds zombies into a room one at a time, on a timer. Each client runs the counters, but only the
 * master client creates zombies, as room objects, and sends the remaining count to the other
 * copies. Once nothing is left the component switches itself off.
 */
#include "game/enemies/ZombiesSpawn.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/WireContract.h"

namespace dm {

void ZombiesSpawn::Reflect(TypeBuilder<ZombiesSpawn>& type) {
  type.Field("amount", &ZombiesSpawn::amount)
      .Field("realamount", &ZombiesSpawn::realamount)
      .Field("zombies", &ZombiesSpawn::zombies)
      .Field("seconds", &ZombiesSpawn::seconds)
      .Field("totseconds", &ZombiesSpawn::totseconds)
      .Field("positions", &ZombiesSpawn::positions)
      .Method("SyncAmountZombies", &ZombiesSpawn::SyncAmountZombies);
}

void ZombiesSpawn::OnFrame() {
  const int players = world().net().CountOfPlayers();
  // `amount` is worked out afresh from `realamount` in each frame, 5 with two players giving 10,
  // so a change to `amount` alone does not outlast the next frame.
  amount = players >= 2 ? realamount * players : realamount;
  if (seconds < totseconds) seconds += world().time().deltaTime;
  if (world().net().IsMasterClient() && seconds >= totseconds && amount != 0) SpawnOne();
  if (amount <= 0) {
    amount = 0;
    realamount = 0;
    SetEnabled(false);
  }
}

void ZombiesSpawn::SpawnOne() {
  // Both lists are indexed at random below, so neither may be empty.
  if (zombies.empty() || positions.empty()) {
    world().log().Line("Zombie spawner '" + object().name + "' has no templates or no spawn positions");
    return SetEnabled(false);
  }
  --amount;
  --realamount;
  Random& random = world().random();
  const std::string& zombie = zombies[static_cast<size_t>(random.Range(0, static_cast<int>(zombies.size())))];
  const Ref<SceneObject>& at = positions[static_cast<size_t>(random.Range(0, static_cast<int>(positions.size())))];
  // An empty entry in `positions` falls back to the spawner's own place.
  const glm::vec3 where = at ? at->Position() : object().Position();
  world().netBridge().InstantiateRoomObject(zombie, where, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  wire::Send(world().netBridge(), object(), "SyncAmountZombies", {net::NetArg(int32_t{amount})});
  seconds = 0.0f;
}

void ZombiesSpawn::SyncAmountZombies(int amount2) {
  // The owner keeps its own count. The other copies set both numbers, because OnFrame derives
  // `amount` from `realamount`.
  if (world().netBridge().IsMine(object())) return;
  amount = amount2;
  realamount = amount2;
}

DM_REGISTER_COMPONENT(ZombiesSpawn)

}  // namespace dm
