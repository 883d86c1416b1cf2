/*
 * Makes the blur's strength settable from level data under the name "strength".
 */
#include "engine/render/ScreenBlur.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void ScreenBlur::Reflect(TypeBuilder<ScreenBlur>& type) { type.Field("strength", &ScreenBlur::strength); }

DM_REGISTER_COMPONENT(ScreenBlur)

}  // namespace dm
