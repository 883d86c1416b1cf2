/*
 * Resolves the references held in a Value, looks up map keys and renders any content as readable
 * text. References are followed at the moment of the call, so a pointer obtained earlier must not
 * be kept past its target's destruction. Describe picks a formatter by the stored alternative and
 * recurses through lists and maps.
 */
#include "engine/scene/Value.h"

#include <cstdio>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace dm {

SceneObject* Value::AsObject() const {
  // Another kind of value gives null here, where the std::get accessors would throw.
  if (auto* ref = std::get_if<Ref<SceneObject>>(&v_)) return ref->get();
  return nullptr;
}

Component* Value::AsComponent() const {
  if (auto* ref = std::get_if<Ref<Component>>(&v_)) return ref->get();
  return nullptr;
}

const Value* Value::Find(const std::string& key) const {
  if (!IsMap()) return nullptr;
  // A linear scan in written order, so the first of two equal keys wins. The result points into
  // this Value and lasts only while the map is unchanged.
  for (const auto& [k, v] : AsMap())
    if (k == key) return &v;
  return nullptr;
}

namespace {

std::string DescribeNumber(double d) {
  char buffer[64];
  // Six significant digits hide float noise: 0.1f widened to double prints as 0.1, but 1234567.0
  // becomes 1.23457e+06.
  std::snprintf(buffer, sizeof buffer, "%.6g", d);
  return buffer;
}

}  // namespace

std::string Value::Describe() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return DescribeNumber(d); }
    // The quotes tell the text "none" from a missing value.
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const List& list) const {
      std::string out = "[";
      for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + list[i].Describe();
      return out + "]";
    }
    std::string operator()(const Map& map) const {
      std::string out = "{";
      for (size_t i = 0; i < map.size(); ++i)
        out += (i ? ", " : "") + map[i].first + ": " + map[i].second.Describe();
      return out + "}";
    }
    std::string operator()(const RefPath& ref) const { return "ref " + ref.path; }
    std::string operator()(const Ref<SceneObject>& ref) const {
      return ref ? "object " + ref->name : "none";
    }
    std::string operator()(const Ref<Component>& ref) const {
      return ref ? ref->Type().name + " on " + ref->object().name : "none";
    }
  };
  return std::visit(Visitor{}, v_);
}

}  // namespace dm
