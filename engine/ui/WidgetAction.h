#pragma once
// An action bound in level data to a widget event: call a method by name on a component of
// an object, with a fixed argument or (when none is given) with the widget's new value.
//
//   {"target": {"ref": "MenuManager"}, "component": "MenuPrincipal", "method": "MapName",
//    "argument": "Halloween"}

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace dm {

class WorldServices;

struct WidgetAction {
  Ref<SceneObject> target;
  std::string component;
  std::string method;
  std::optional<Value> argument;
};

template <>
struct Codec<WidgetAction> {
  static std::string Assign(WidgetAction& out, const Value& v, const ValueContext& ctx);
  static Value Get(const WidgetAction& in);
  static std::string TypeName() { return "widget action"; }
};

// Runs the actions in order; dynamicValue is passed to methods that take one argument when
// the action gives none. Problems are logged, never thrown.
void RunWidgetActions(WorldServices& world, const std::vector<WidgetAction>& actions, const Value& dynamicValue);

}  // namespace dm
