#pragma once
// What the weapons of online rooms take from the map scene before their first frame: the
// room's crosshair and the touch HUD's weapon button.

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"

namespace dm {

class LegacyAnimation;
class TouchPadManagerOnline;
class World;

namespace WeaponSetup {

// The crosshair animation on the match manager's crosshair object (none outside a map).
Ref<LegacyAnimation> RoomCrosshair(World& world);
// The room's touch HUD, with `icon` shown on its weapon button.
Ref<TouchPadManagerOnline> ShowOnTouchPad(World& world, const Picture& icon);

}  // namespace WeaponSetup
}  // namespace dm
