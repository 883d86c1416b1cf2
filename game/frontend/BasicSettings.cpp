/*
 * Applies the fixed quality level and full-screen resolution once, in OnStart; no field is
 * reflected, so the constants in the class decide everything.
 */
#include "game/frontend/BasicSettings.h"

#include "engine/world/World.h"
#include "engine/render/Display.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void BasicSettings::Reflect(TypeBuilder<BasicSettings>&) {}

void BasicSettings::OnStart() {
  Display& display = world().display();
  display.SetQualityLevel(kQualityLevel);
  display.SetResolution(kWidth, kHeight, true);
  display.fullScreen = true;
}

DM_REGISTER_COMPONENT(BasicSettings)

}  // namespace dm
