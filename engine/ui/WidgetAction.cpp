/*
 * Reads, writes and runs the actions that level data binds to widget events. Assign checks an
 * action against the type registry and the target object while it is being read. RunWidgetActions
 * looks everything up again by name at each event, because the target may have gone since.
 */
#include "engine/ui/WidgetAction.h"

#include "engine/scene/WorldServices.h"
#include "engine/scene/SceneObject.h"

namespace dm {

std::string Codec<WidgetAction>::Assign(WidgetAction& out, const Value& v, const ValueContext& ctx) {
  if (!v.IsMap()) return "expected {\"target\", \"component\", \"method\", \"argument\"}, got " + v.Describe();
  // Filled on the side and moved to `out` only at the end, so a failed read leaves the caller's
  // action as it was.
  WidgetAction action;
  for (const auto& [key, value] : v.AsMap()) {
    std::string error;
    if (key == "target")
      error = Codec<Ref<SceneObject>>::Assign(action.target, value, ctx);
    else if (key == "component")
      error = Codec<std::string>::Assign(action.component, value, ctx);
    else if (key == "method")
      error = Codec<std::string>::Assign(action.method, value, ctx);
    else if (key == "argument")
      action.argument = value;
    else
      error = "unknown key \"" + key + "\"";
    // The first bad key ends the read, and an unknown key counts as an error.
    if (!error.empty()) return "action " + key + ": " + error;
  }
  if (!action.target || action.component.empty() || action.method.empty())
    return "an action needs a target, a component and a method";
  // The method and the component on the target are checked here, so a wrong name is reported on
  // reading and not at the first click.
  const TypeInfo* type = TypeRegistry::Instance().Find(action.component);
  if (!type) return "action names unknown component type " + action.component;
  if (!type->FindMethod(action.method)) return "action: " + action.component + " has no method " + action.method;
  if (!action.target->GetComponent(*type))
    return "action: object '" + action.target->name + "' has no " + action.component + " component";
  out = std::move(action);
  return {};
}

Value Codec<WidgetAction>::Get(const WidgetAction& in) {
  Value::Map map{{"target", Value(in.target)}, {"component", Value(in.component)}, {"method", Value(in.method)}};
  // The key is left out when no fixed argument is set, which keeps "use the widget's value"
  // distinct when read back.
  if (in.argument) map.emplace_back("argument", *in.argument);
  return Value(std::move(map));
}

void RunWidgetActions(WorldServices& world, const std::vector<WidgetAction>& actions, const Value& dynamicValue) {
  for (const WidgetAction& action : actions) {
    SceneObject* target = action.target.get();
    const TypeInfo* type = TypeRegistry::Instance().Find(action.component);
    Component* component = target && type ? target->GetComponent(*type) : nullptr;
    // A missing target is logged and skipped; the actions after it still run.
    if (!component) {
      world.log().Line("Widget action " + action.component + "." + action.method + ": target is missing");
      continue;
    }
    // A fixed argument always wins. Without one, a slider moved to 0.5 passes 0.5 to a method with
    // one parameter, and a method with none or several is called with an empty list.
    const MethodInfo* method = component->Type().FindMethod(action.method);
    std::vector<Value> args;
    if (action.argument)
      args.push_back(*action.argument);
    else if (method && method->parameterTypes.size() == 1)
      args.push_back(dynamicValue);
    if (auto e = world.CallMethod(*component, action.method, args); !e.empty())
      world.log().Line("Widget action " + action.component + "." + action.method + ": " + e);
  }
}

}  // namespace dm
