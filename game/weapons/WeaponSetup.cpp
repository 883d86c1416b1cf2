#include "game/weapons/WeaponSetup.h"

#include "engine/anim/LegacyAnimation.h"
#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/online/RoomManager.h"
#include "game/common/TouchPadManagerOnline.h"

namespace dm::WeaponSetup {

Ref<LegacyAnimation> RoomCrosshair(World& world) {
  SceneObject* holder = world.FindObject("RoomManager");
  const RoomManager* manager = holder ? holder->GetComponent<RoomManager>() : nullptr;
  SceneObject* crosshair = manager ? manager->crosshair.get() : nullptr;
  return Ref<LegacyAnimation>(crosshair ? crosshair->GetComponent<LegacyAnimation>() : nullptr);
}

Ref<TouchPadManagerOnline> ShowOnTouchPad(World& world, const Picture& icon) {
  TouchPadManagerOnline* pad = world.FindComponent<TouchPadManagerOnline>();
  if (pad && icon)
    if (Image* button = pad->weapon.get()) button->sprite = icon;
  return Ref<TouchPadManagerOnline>(pad);
}

}  // namespace dm::WeaponSetup
