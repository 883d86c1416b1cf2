/*
 * Makes the body's material settable from level data; the mesh itself is no field here.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& type) {
  type.Field("material", &SkinnedMeshRenderer::material);
}

DM_REGISTER_COMPONENT(SkinnedMeshRenderer)

}  // namespace dm
