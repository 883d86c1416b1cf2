/*
 * Makes the tint and density of the underwater look settable from level data by those names.
 */
#include "engine/render/UnderWaterEffect.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void UnderWaterEffect::Reflect(TypeBuilder<UnderWaterEffect>& type) {
  type.Field("tint", &UnderWaterEffect::tint).Field("density", &UnderWaterEffect::density);
}

DM_REGISTER_COMPONENT(UnderWaterEffect)

}  // namespace dm
