/*
 * Both lookups go through the World and give a Ref built from null when an object is missing, so
 * callers must be ready for an empty one.
 */
#include "game/weapons/WeaponSetup.h"

#include "engine/anim/LegacyAnimation.h"
#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/common/Match.h"
#include "game/common/TouchPadManagerOnline.h"

namespace dm::WeaponSetup {

Ref<LegacyAnimation> RoomCrosshair(World& world) {
  const Match* match = Match::Of(world);
  SceneObject* crosshair = match ? match->Crosshair() : nullptr;
  return Ref<LegacyAnimation>(crosshair ? crosshair->GetComponent<LegacyAnimation>() : nullptr);
}

Ref<TouchPadManagerOnline> ShowOnTouchPad(World& world, const Picture& icon) {
  TouchPadManagerOnline* pad = world.FindComponent<TouchPadManagerOnline>();
  // A picture that tests false leaves the button's sprite alone; the pad is returned either way.
  if (pad && icon)
    if (Image* button = pad->weapon.get()) button->sprite = icon;
  return Ref<TouchPadManagerOnline>(pad);
}

}  // namespace dm::WeaponSetup
