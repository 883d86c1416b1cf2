#pragma once
// A box collider: `size` along the object's axes, around `center`, scaled with the object.

#include "engine/physics/Collider.h"

namespace dm {

class BoxCollider : public Collider {
  DM_COMPONENT(BoxCollider)
 public:
  glm::vec3 size{1.0f};

  WorldShape ComputeShape() const override;
};

}  // namespace dm
