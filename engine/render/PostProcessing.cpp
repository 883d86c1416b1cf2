/*
 * Makes the grading profile settable from level data under the name "profile".
 */
#include "engine/render/PostProcessing.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void PostProcessing::Reflect(TypeBuilder<PostProcessing>& type) { type.Field("profile", &PostProcessing::profile); }

DM_REGISTER_COMPONENT(PostProcessing)

}  // namespace dm
