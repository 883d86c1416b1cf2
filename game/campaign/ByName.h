#pragma once
// Reaching a component of another subsystem through its reflected names, for a component the
// campaign touches that the game may not carry (the player's body animation, whose
// `isobjetive` a collectible sets). A missing type or field is simply skipped.

#include <string_view>

#include "engine/scene/Value.h"

namespace dm {

class Component;
class SceneObject;

// The first component of the named type on the object, or none (also when no such type exists).
Component* FindComponentByName(const SceneObject* object, std::string_view typeName);
// Writes a field as a script would; false when the component or the field is missing.
bool SetFieldByName(Component* component, std::string_view field, const Value& value);

}  // namespace dm
