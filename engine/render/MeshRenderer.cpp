/*
 * Converts a mesh shape between its name in level data and its enumerator, and lists the fields a
 * level may set on a renderer.
 */
#include "engine/render/MeshRenderer.h"

#include <array>

#include "engine/scene/TypeBuilder.h"

namespace dm {
namespace {
// Must stay in the order of MeshShape: MeshShapeName indexes it with the enumerator and Assign
// casts the index back, so "capsule" at 2 is MeshShape::Capsule.
constexpr std::array<const char*, kMeshShapeCount> kShapeNames{"box", "sphere", "capsule", "cylinder",
                                                                "plane", "quad", "model"};
}

const char* MeshShapeName(MeshShape shape) { return kShapeNames[static_cast<size_t>(shape)]; }

std::string Codec<MeshShape>::Assign(MeshShape& out, const Value& v, const ValueContext&) {
  if (v.IsString()) {
    for (size_t i = 0; i < kShapeNames.size(); ++i) {
      if (v.AsString() == kShapeNames[i]) {
        out = static_cast<MeshShape>(i);
        return {};
      }
    }
  }
  // Reached by an unknown name and by a value that is no string; `out` is unchanged.
  return "expected one of box, sphere, capsule, cylinder, plane, quad, model; got " + v.Describe();
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& type) {
  type.Field("mesh", &MeshRenderer::mesh)
      .Field("model", &MeshRenderer::model)
      .Field("material", &MeshRenderer::material)
      .Field("center", &MeshRenderer::center)
      .Field("size", &MeshRenderer::size)
      .Field("rotation", &MeshRenderer::rotation)
      .Field("castShadows", &MeshRenderer::castShadows);
}

DM_REGISTER_COMPONENT(MeshRenderer)

}  // namespace dm
