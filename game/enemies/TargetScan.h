#pragma once
// The scan every hunter of the levels shares: the nearest active object with a tag, by squared
// distance, the earlier object in the engine's list winning a tie; none when no object has it.

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace dm {

class Animator;
class SceneObject;
class World;

// `all` receives every object found, in the engine's order.
SceneObject* NearestWithTag(World& world, std::string_view tag, const glm::vec3& from,
                            std::vector<Ref<SceneObject>>& all);

// Turns `self` about the vertical only, so a body stays upright when its target stands higher.
void FaceLevel(SceneObject& self, const glm::vec3& target);

// The route point to head for: points are visited in list order, moving on to the next once
// `self` is within `offset` of `current`; `posCount` is kept inside the list. None for an
// empty route.
Ref<SceneObject> NextRoutePoint(const SceneObject& self, const std::vector<Ref<SceneObject>>& points,
                                const Ref<SceneObject>& current, float offset, int& posCount);

// Sets an AI's four gait parameters on its animator; nothing without an animator.
void SetGaitParameters(Animator* animator, const std::string& walk, const std::string& run, const std::string& idle,
                       const std::string& attack, bool walking, bool running, bool standing, bool attacking);

}  // namespace dm
