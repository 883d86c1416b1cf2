/*
 * Lists the snow column's fields for level data; a field left out there keeps the default from the
 * class.
 */
#include "engine/render/SnowFall.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void SnowFall::Reflect(TypeBuilder<SnowFall>& type) {
  type.Field("count", &SnowFall::count)
      .Field("radius", &SnowFall::radius)
      .Field("height", &SnowFall::height)
      .Field("fallSpeed", &SnowFall::fallSpeed)
      .Field("flakeSize", &SnowFall::flakeSize)
      .Field("color", &SnowFall::color);
}

DM_REGISTER_COMPONENT(SnowFall)

}  // namespace dm
