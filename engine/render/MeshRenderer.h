#pragma once
// A visible shape on its object: a primitive mesh or a Wavefront OBJ model, with a material
// from assets.json. `center` and `size` place the shape in the object's own space, so one
// object can carry several shapes (a zombie's head, body and arms) without child objects.
// The renderer reads these fields each frame; nothing here talks to a GPU.

#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"

namespace dm {

// Unit primitives, scaled by `size`: the box and sphere fill the cube from -0.5 to 0.5, the
// capsule and cylinder are 1 wide and 2 tall, the plane is 1 x 1 facing up and the quad
// 1 x 1 facing -Z (towards a camera that looks at it).
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Quad, Model };
inline constexpr int kMeshShapeCount = 7;

const char* MeshShapeName(MeshShape shape);

// Level data names the shape: "box", "sphere", "capsule", "cylinder", "plane", "quad", "model".
template <>
struct Codec<MeshShape> {
  static std::string Assign(MeshShape& out, const Value& v, const ValueContext& ctx);
  static Value Get(const MeshShape& in) { return Value(MeshShapeName(in)); }
  static std::string TypeName() { return "mesh shape"; }
};

class MeshRenderer : public Component {
  DM_COMPONENT(MeshRenderer)
 public:
  MeshShape mesh = MeshShape::Box;
  Model model;  // the OBJ file, when mesh is "model"
  Material material;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  glm::vec3 rotation{0.0f};  // Euler degrees, relative to the object
  bool castShadows = true;
};

}  // namespace dm
