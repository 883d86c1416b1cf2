#pragma once
// A sphere collider around `center`; the radius grows with the object's largest scale.

#include "engine/physics/Collider.h"

namespace dm {

class SphereCollider : public Collider {
  DM_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;

  WorldShape ComputeShape() const override;
};

}  // namespace dm
