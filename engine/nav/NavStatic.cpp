/*
 * Registers the marker component and exposes its two switches to reflection under their field
 * names.
 */
#include "engine/nav/NavStatic.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void NavStatic::Reflect(TypeBuilder<NavStatic>& type) {
  type.Field("includeChildren", &NavStatic::includeChildren).Field("walkable", &NavStatic::walkable);
}

DM_REGISTER_COMPONENT(NavStatic)

}  // namespace dm
