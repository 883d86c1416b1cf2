#pragma once
// Reflection, declared once per component type: its fields and its by-name methods. One
// declaration serves level data, deferred and repeating calls, messages, remote calls, widget
// bindings and the probe. Each field type converts to and from Value through a Codec.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Value.h"

namespace dm {

class Assets;
class Component;
class SceneObject;
struct TypeInfo;

// What a conversion may need: the asset list and a resolver for references by path.
struct ValueContext {
  const Assets* assets = nullptr;  // where asset names are looked up
  std::function<SceneObject*(const std::string& path, std::string& error)> resolveObject;
};

// The colour type of the game: linear RGBA.
using Color = glm::vec4;

// ---------------------------------------------------------------------------------------------
// Codecs: Assign(T&, const Value&, const ValueContext&) returns an error text (empty on
// success); Get(const T&) returns the Value a reader sees; TypeName() names the type in errors.

template <class T, class Enable = void>
struct Codec;

#define DM_DECLARE_CODEC(T)                                                    \
  template <>                                                                  \
  struct Codec<T> {                                                            \
    static std::string Assign(T& out, const Value& v, const ValueContext& ctx); \
    static Value Get(const T& in);                                             \
    static std::string TypeName();                                             \
  }

DM_DECLARE_CODEC(bool);
DM_DECLARE_CODEC(int);
DM_DECLARE_CODEC(float);
DM_DECLARE_CODEC(double);
DM_DECLARE_CODEC(std::string);
DM_DECLARE_CODEC(glm::vec2);
DM_DECLARE_CODEC(glm::vec3);
DM_DECLARE_CODEC(glm::vec4);
DM_DECLARE_CODEC(glm::quat);
DM_DECLARE_CODEC(Ref<SceneObject>);
DM_DECLARE_CODEC(Value);
#undef DM_DECLARE_CODEC

// Enumerations are stored as their integer value.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Assign(E& out, const Value& v, const ValueContext& ctx) {
    int raw = 0;
    std::string error = Codec<int>::Assign(raw, v, ctx);
    if (error.empty()) out = static_cast<E>(raw);
    return error;
  }
  static Value Get(const E& in) { return Value(static_cast<int>(in)); }
  static std::string TypeName() { return "enumeration"; }
};

// References to components: level data names an object, and the first component of the
// field's type on it is taken.
std::string AssignComponentRef(Ref<Component>& out, const TypeInfo& type, const Value& v,
                               const ValueContext& ctx);

template <class C>
struct Codec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static std::string Assign(Ref<C>& out, const Value& v, const ValueContext& ctx) {
    Ref<Component> found;
    std::string error = AssignComponentRef(found, C::StaticType(), v, ctx);
    if (error.empty()) out = Ref<C>(static_cast<C*>(found.get()));
    return error;
  }
  static Value Get(const Ref<C>& in) { return Value(Ref<Component>(static_cast<Component*>(in.get()))); }
  static std::string TypeName() { return "reference to " + C::StaticType().name; }
};

// Lists of any field type.
template <class T>
struct Codec<std::vector<T>> {
  static std::string Assign(std::vector<T>& out, const Value& v, const ValueContext& ctx) {
    if (!v.IsList()) return "expected a list of " + Codec<T>::TypeName() + ", got " + v.Describe();
    std::vector<T> items(v.AsList().size());
    for (size_t i = 0; i < items.size(); ++i) {
      std::string error = Codec<T>::Assign(items[i], v.AsList()[i], ctx);
      if (!error.empty()) return "element " + std::to_string(i) + ": " + error;
    }
    out = std::move(items);
    return {};
  }
  static Value Get(const std::vector<T>& in) {
    Value::List list;
    list.reserve(in.size());
    for (const T& item : in) list.push_back(Codec<T>::Get(item));
    return Value(std::move(list));
  }
  static std::string TypeName() { return "list of " + Codec<T>::TypeName(); }
};

// ---------------------------------------------------------------------------------------------
// Type descriptions.

struct FieldInfo {
  std::string name;
  // A function, not a string: naming a reference's type asks that type for its description,
  // which may be the one under construction.
  std::string (*typeName)() = nullptr;
  // Raw assignment, as level data does it: no change handlers run.
  std::function<std::string(Component&, const Value&, const ValueContext&)> load;
  std::function<Value(const Component&)> get;
  // Assignment as a player or script makes it: a widget's value fires its change handlers.
  std::function<std::string(Component&, const Value&, const ValueContext&)> set;
};

struct MethodInfo {
  std::string name;
  std::vector<std::string (*)()> parameterTypes;
  // Converts the arguments, calls the method, and starts the routine it returns, if any.
  std::function<std::string(Component&, const std::vector<Value>&, const ValueContext&)> invoke;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Whether the type overrides a trigger hook: pairs of colliders whose objects have no such
  // component are not tracked at all.
  bool hearsTriggers = false;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
  bool IsA(const TypeInfo& other) const;
};

// Every component type, registered at program start by DM_REGISTER_COMPONENT and read-only
// afterwards.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();
  bool Add(const TypeInfo& type);
  const TypeInfo* Find(std::string_view name) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::unordered_map<std::string, const TypeInfo*> types_;
};

}  // namespace dm
