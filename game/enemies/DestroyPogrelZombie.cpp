#include "game/enemies/DestroyPogrelZombie.h"

#include "engine/world/World.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void DestroyPogrelZombie::Reflect(TypeBuilder<DestroyPogrelZombie>& type) {
  type.Field("seconds", &DestroyPogrelZombie::seconds);
}

Routine DestroyPogrelZombie::Remove() {
  co_await WaitSeconds(seconds);
  world().netBridge().Destroy(&object());
}

DM_REGISTER_COMPONENT(DestroyPogrelZombie)

}  // namespace dm
