#pragma once
// Activates or deactivates every object of a list, in list order; gone objects are skipped.

#include <vector>

#include "engine/core/Ref.h"

namespace dm {

class SceneObject;

void SwitchObjects(const std::vector<Ref<SceneObject>>& objects, bool active);

}  // namespace dm
