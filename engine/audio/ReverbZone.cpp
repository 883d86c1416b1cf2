/*
 * Chooses the reverb for a point by scanning the world's zones afresh on each call, so zones that
 * move or switch off count at once.
 */
#include "engine/audio/ReverbZone.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/WorldServices.h"

namespace dm {

void ReverbZone::Reflect(TypeBuilder<ReverbZone>& type) {
  type.Field("size", &ReverbZone::size).Field("center", &ReverbZone::center).Field("preset", &ReverbZone::preset);
}

// The point in the box's own frame, so a turned or scaled object turns and scales its zone.
bool ReverbZone::Contains(const glm::vec3& point) const {
  const glm::vec3 local = object().InverseTransformPoint(point) - center;
  // The faces belong to the box: a size of 4 holds local offsets from -2 to 2.
  return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f &&
         std::fabs(local.z) <= size.z * 0.5f;
}

float ReverbZone::Volume() const { return std::fabs(size.x * size.y * size.z); }

const ReverbZone* ReverbZone::At(const WorldServices& world, const glm::vec3& point,
                                  const std::function<bool(const std::string&)>& known) {
  const ReverbZone* best = nullptr;
  for (Component* c : world.FindComponents(StaticType())) {
    const auto* zone = static_cast<const ReverbZone*>(c);
    // Of two zones with equal volume, the one found first stays.
    if (!zone->IsActiveAndEnabled() || !zone->Contains(point) || (best && zone->Volume() >= best->Volume())) continue;
    // Asked last, so an unknown preset never displaces a larger zone already found.
    if (known(zone->preset)) best = zone;
  }
  return best;
}

DM_REGISTER_COMPONENT(ReverbZone)

}  // namespace dm
