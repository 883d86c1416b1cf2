#pragma once
// A place with a reverb of its own: a box (`size` along the object's axes, around `center`)
// and the name of the reverb heard while the ear is inside it ("chapel", "woods"...; the sound
// device knows the names). Where boxes overlap, the smallest holding the ear wins, so an
// interior inside a larger outdoor zone sounds like the interior; a zone whose name the device
// does not know is passed over. Where no zone holds the ear, the map's own reverb is heard.

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace dm {

class WorldServices;

class ReverbZone : public Component {
  DM_COMPONENT(ReverbZone)
 public:
  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};
  std::string preset;

  bool Contains(const glm::vec3& point) const;
  float Volume() const;

  // The smallest zone holding `point` whose preset `known` accepts; null where none does.
  static const ReverbZone* At(const WorldServices& world, const glm::vec3& point,
                              const std::function<bool(const std::string&)>& known);
};

}  // namespace dm
