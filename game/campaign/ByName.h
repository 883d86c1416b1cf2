#pragma once
// Reaching a component of another subsystem through its reflected names, for the few
// components the campaign touches that other parts of the game define (the "Get" prompt, the
// player's body animation, the flashlight, the pistol, the day-night cycle). Level data names
// the object either way, so these lookups keep working as those components grow.

#include <optional>
#include <string_view>

#include "engine/core/Value.h"

namespace dm {

class Component;
class SceneObject;

// The first component of the named type on the object, or none (also when no such type exists).
Component* FindComponentByName(const SceneObject* object, std::string_view typeName);
// Writes a field as a script would; false when the component or the field is missing.
bool SetFieldByName(Component* component, std::string_view field, const Value& value);
std::optional<Value> GetFieldByName(const Component* component, std::string_view field);

}  // namespace dm
