#pragma once
// A loosely typed value: what level data, the probe and by-name calls hand to reflected
// fields and methods, and what a field reads back as. Each field type converts to and from it
// through its Codec (Reflection.h), so there is one conversion per type for every use.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"

namespace dm {

class SceneObject;
class Component;

// A reference not yet resolved: an object id or "id/child/grandchild" path from level data,
// and optionally the component type meant on that object ({"ref": id, "component": Type}).
struct RefPath {
  std::string path;
  std::string component;
};

class Value {
 public:
  using List = std::vector<Value>;
  using Map = std::vector<std::pair<std::string, Value>>;  // keys in the order written
  using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, List, Map, RefPath,
                               Ref<SceneObject>, Ref<Component>>;

  Value() = default;
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(int64_t i) : v_(i) {}
  Value(float f) : v_(static_cast<double>(f)) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(List list) : v_(std::move(list)) {}
  Value(Map map) : v_(std::move(map)) {}
  Value(RefPath ref) : v_(std::move(ref)) {}
  Value(Ref<SceneObject> ref) : v_(std::move(ref)) {}
  Value(Ref<Component> ref) : v_(std::move(ref)) {}

  bool IsNone() const { return std::holds_alternative<std::monostate>(v_); }
  bool IsBool() const { return std::holds_alternative<bool>(v_); }
  bool IsInt() const { return std::holds_alternative<int64_t>(v_); }
  bool IsNumber() const { return IsInt() || std::holds_alternative<double>(v_); }
  bool IsString() const { return std::holds_alternative<std::string>(v_); }
  bool IsList() const { return std::holds_alternative<List>(v_); }
  bool IsMap() const { return std::holds_alternative<Map>(v_); }
  bool IsRefPath() const { return std::holds_alternative<RefPath>(v_); }
  bool IsObject() const { return std::holds_alternative<Ref<SceneObject>>(v_); }
  bool IsComponent() const { return std::holds_alternative<Ref<Component>>(v_); }

  bool AsBool() const { return std::get<bool>(v_); }
  int64_t AsInt() const { return std::get<int64_t>(v_); }
  double AsNumber() const { return IsInt() ? static_cast<double>(AsInt()) : std::get<double>(v_); }
  const std::string& AsString() const { return std::get<std::string>(v_); }
  const List& AsList() const { return std::get<List>(v_); }
  const Map& AsMap() const { return std::get<Map>(v_); }
  const Value* Find(const std::string& key) const;  // in a map; none when absent or not a map
  const RefPath& AsRefPath() const { return std::get<RefPath>(v_); }
  SceneObject* AsObject() const;        // none when destroyed
  Component* AsComponent() const;       // none when destroyed

  // "none" for a missing reference; reads as a reader would expect in a message or the probe.
  std::string Describe() const;
  const Storage& storage() const { return v_; }

 private:
  Storage v_;
};

}  // namespace dm
