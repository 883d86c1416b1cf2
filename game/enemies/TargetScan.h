#pragma once
// The scan every hunter of the levels shares: the nearest active object with a tag, by squared
// distance, the earlier object in the engine's list winning a tie; none when no object has it.

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace dm {

class SceneObject;
class World;

// `all` receives every object found, in the engine's order.
SceneObject* NearestWithTag(World& world, std::string_view tag, const glm::vec3& from,
                            std::vector<Ref<SceneObject>>& all);

// Turns `self` about the vertical only, so a body stays upright when its target stands higher.
void FaceLevel(SceneObject& self, const glm::vec3& target);

}  // namespace dm
