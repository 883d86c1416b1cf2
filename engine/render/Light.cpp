/*
 * Lists the light's fields under the names level data gives them; ParseFields refuses a field name
 * that is not in this list.
 */
#include "engine/render/Light.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void Light::Reflect(TypeBuilder<Light>& type) {
  type.Field("kind", &Light::kind)
      .Field("intensity", &Light::intensity)
      .Field("color", &Light::color)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength);
}

DM_REGISTER_COMPONENT(Light)

}  // namespace dm
