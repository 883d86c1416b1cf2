#pragma once
// Names in probe scripts. A target is a component type (the first in creation order, or
// `Type#2` for the second) or an object `@Name` (`@Name:Type` for a component on it; quote
// names with spaces: `@"Press E To Get"`). A path then follows fields and references, list
// elements by index and `.count`, and on an object `.active`, `.name`, `.tag`, `.child.N`,
// `.position` (with `.x`, `.y`, `.z`) and `:Type` for one of its components. Two targets read
// engine state: `Display` (screen, quality, cursor, fog and light settings, time scale) and
// `Net` (offline, connected, inRoom, isMasterClient, nickName, room, players).

#include <string>

#include "engine/scene/Value.h"

namespace dm {

class World;
class Component;

// Reads the value a path leads to.
std::string EvaluatePath(World& world, const std::string& expression, Value& out);
// Writes a value as a player would (widgets fire their change handlers).
std::string AssignPath(World& world, const std::string& expression, const Value& value);
// Splits "TARGET.PATH.Method" and finds the component that has the method.
std::string ResolveMethod(World& world, const std::string& expression, Component*& target, std::string& method);

}  // namespace dm
