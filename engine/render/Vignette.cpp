#include "engine/render/Vignette.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void Vignette::Reflect(TypeBuilder<Vignette>&) {}

DM_REGISTER_COMPONENT(Vignette)

}  // namespace dm
