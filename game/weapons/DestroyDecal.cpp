/*
 * Starts one routine in OnStart that waits `segundos` seconds and then destroys the whole object,
 * not only this component.
 */
#include "game/weapons/DestroyDecal.h"

#include "engine/world/World.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void DestroyDecal::Reflect(TypeBuilder<DestroyDecal>& type) {
  type.Field("segundos", &DestroyDecal::segundos).Method("DestroyLater", &DestroyDecal::DestroyLater);
}

void DestroyDecal::OnStart() { StartRoutine(DestroyLater()); }

Routine DestroyDecal::DestroyLater() {
  co_await WaitSeconds{segundos};
  world().Destroy(&object());
}

DM_REGISTER_COMPONENT(DestroyDecal)

}  // namespace dm
