#pragma once
// Finds a component by an interface of game/common that it implements, so a lower folder
// reaches a higher folder's component without its header.

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/world/World.h"

namespace dm {

// The first on `root` or below it, shown or hidden, in the order GetComponentInChildren takes.
template <class I>
I* FindImplementer(const SceneObject& root) {
  for (Component* c : root.GetComponentsInChildren<Component>(true))
    if (auto* found = dynamic_cast<I*>(c)) return found;
  return nullptr;
}

// The first on an active object of the world, in creation order.
template <class I>
I* FindImplementer(const World& world) {
  for (Component* c : world.FindComponents(Component::StaticType()))
    if (auto* found = dynamic_cast<I*>(c)) return found;
  return nullptr;
}

}  // namespace dm
