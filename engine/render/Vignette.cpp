/*
 * Makes the darkening's depth settable from level data as "intensity".
 */
#include "engine/render/Vignette.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void Vignette::Reflect(TypeBuilder<Vignette>& type) { type.Field("intensity", &Vignette::intensity); }

DM_REGISTER_COMPONENT(Vignette)

}  // namespace dm
