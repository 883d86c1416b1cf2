#include "engine/render/ScreenBlur.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void ScreenBlur::Reflect(TypeBuilder<ScreenBlur>&) {}

DM_REGISTER_COMPONENT(ScreenBlur)

}  // namespace dm
