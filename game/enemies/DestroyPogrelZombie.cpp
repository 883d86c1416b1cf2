#include "game/enemies/DestroyPogrelZombie.h"

#include "engine/world/World.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/StatsPanel.h"

namespace dm {

void DestroyPogrelZombie::Reflect(TypeBuilder<DestroyPogrelZombie>& type) {
  type.Field("seconds", &DestroyPogrelZombie::seconds);
}

// Every client sees each corpse appear once: the statistics count the kill there.
void DestroyPogrelZombie::OnStart() {
  if (StatsPanel* stats = StatsPanel::Find(world())) stats->ZombieKilled();
  StartRoutine(Remove());
}

Routine DestroyPogrelZombie::Remove() {
  co_await WaitSeconds(seconds);
  world().netBridge().Destroy(&object());
}

DM_REGISTER_COMPONENT(DestroyPogrelZombie)

}  // namespace dm
