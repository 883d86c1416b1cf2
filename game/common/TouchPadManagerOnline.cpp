/*
 * Binds the HUD's picture and button references to their field names through the type builder and
 * registers the component type; no per-frame or event code runs here.
 */
#include "game/common/TouchPadManagerOnline.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"

namespace dm {

void TouchPadManagerOnline::Reflect(TypeBuilder<TouchPadManagerOnline>& type) {
  type.Field("weapon", &TouchPadManagerOnline::weapon)
      .Field("flashlight", &TouchPadManagerOnline::flashlight)
      .Field("run", &TouchPadManagerOnline::run)
      .Field("stats", &TouchPadManagerOnline::stats)
      .Field("getbanana", &TouchPadManagerOnline::getbanana)
      .Field("weaponcharger", &TouchPadManagerOnline::weaponcharger);
}

DM_REGISTER_COMPONENT(TouchPadManagerOnline)

}  // namespace dm
