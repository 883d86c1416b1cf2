/*
 * Registers the campaign's variant as its own component type, reusing the base's reflected fields.
 */
#include "game/frontend/OptimizacionMaximaOffline.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void OptimizacionMaximaOffline::Reflect(TypeBuilder<OptimizacionMaximaOffline>& type) {
  type.Base<OptimizacionMaxima>();
}

DM_REGISTER_COMPONENT(OptimizacionMaximaOffline)

}  // namespace dm
