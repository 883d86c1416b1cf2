#pragma once
// Marks level geometry for the navigation mesh: the non-trigger box colliders of this object
// (and of its children, with `includeChildren`) are fed to the mesh build when a scene loads.
// Their upward faces become walkable ground where an agent fits and can climb; everything
// else they cover blocks. With `walkable` cleared the boxes only block (a wall whose top
// must never be walked on).

#include "engine/scene/Component.h"

namespace dm {

class NavStatic : public Component {
  DM_COMPONENT(NavStatic)
 public:
  bool includeChildren = true;
  bool walkable = true;
};

}  // namespace dm
