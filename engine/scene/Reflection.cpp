/*
 * Converts between Value and the field types of components, and looks up type and member
 * descriptions by name. An Assign writes its target only when the conversion succeeds, and returns
 * an error text or an empty string. Component references reuse the object codec: they find an
 * object first, through the resolver in ValueContext if a path is given, and then a component on
 * it. TypeInfo lookups climb the chain of base types, while the registry is one shared map from
 * names to descriptions that it does not own.
 */
#include "engine/scene/Reflection.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace dm {

namespace {

std::string Expected(const std::string& what, const Value& v) {
  return "expected " + what + ", got " + v.Describe();
}

// Reads a list of numbers of one of the allowed lengths.
bool ReadNumbers(const Value& v, size_t minCount, size_t maxCount, float* out, size_t& count) {
  // The buffer needs room for maxCount floats. It may be partly filled when a later element turns
  // out not to be a number, so callers read into a local array and copy it only on success.
  if (!v.IsList()) return false;
  const auto& list = v.AsList();
  if (list.size() < minCount || list.size() > maxCount) return false;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].IsNumber()) return false;
    out[i] = static_cast<float>(list[i].AsNumber());
  }
  count = list.size();
  return true;
}

Value NumberList(std::initializer_list<float> values) {
  Value::List list;
  for (float f : values) list.emplace_back(f);
  return Value(std::move(list));
}

// Reads two hex digits per channel: "#ff8000" gives (1, 0.502, 0, 1), as 0x80 is 128 and 128 / 255
// is about 0.502. Without a fourth pair, alpha is 1.
bool ParseHexColor(const std::string& text, glm::vec4& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Digits are checked up front because strtol stops quietly at a bad character and returns what
  // it has read so far. The cast matters too: isxdigit is undefined for negative char values.
  for (size_t i = 1; i < text.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  auto channel = [&](size_t at) {
    return static_cast<float>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
  };
  out = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
  return true;
}

}  // namespace

std::string Codec<bool>::Assign(bool& out, const Value& v, const ValueContext&) {
  if (!v.IsBool()) return Expected("true or false", v);
  out = v.AsBool();
  return {};
}
Value Codec<bool>::Get(const bool& in) { return Value(in); }
std::string Codec<bool>::TypeName() { return "bool"; }

std::string Codec<int>::Assign(int& out, const Value& v, const ValueContext&) {
  if (!v.IsNumber()) return Expected("an integer", v);
  const double d = v.AsNumber();
  // The range must be tested before the cast, which is undefined for a double that int cannot
  // hold. 3.0 passes and 3.5 fails, since its floor is 3. NaN fails the first comparison, being
  // unequal to everything, and infinity fails a range test.
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    return Expected("an integer", v);
  out = static_cast<int>(d);
  return {};
}
Value Codec<int>::Get(const int& in) { return Value(in); }
std::string Codec<int>::TypeName() { return "int"; }

std::string Codec<float>::Assign(float& out, const Value& v, const ValueContext&) {
  if (!v.IsNumber()) return Expected("a number", v);
  // Rounds to float, so a number such as 0.1 reads back through Get slightly changed.
  out = static_cast<float>(v.AsNumber());
  return {};
}
Value Codec<float>::Get(const float& in) { return Value(in); }
std::string Codec<float>::TypeName() { return "float"; }

std::string Codec<double>::Assign(double& out, const Value& v, const ValueContext&) {
  if (!v.IsNumber()) return Expected("a number", v);
  out = v.AsNumber();
  return {};
}
Value Codec<double>::Get(const double& in) { return Value(in); }
std::string Codec<double>::TypeName() { return "double"; }

std::string Codec<std::string>::Assign(std::string& out, const Value& v, const ValueContext&) {
  if (!v.IsString()) return Expected("a string", v);
  out = v.AsString();
  return {};
}
Value Codec<std::string>::Get(const std::string& in) { return Value(in); }
std::string Codec<std::string>::TypeName() { return "string"; }

std::string Codec<glm::vec2>::Assign(glm::vec2& out, const Value& v, const ValueContext&) {
  float n[2];
  size_t count = 0;
  if (!ReadNumbers(v, 2, 2, n, count)) return Expected("[x, y]", v);
  out = {n[0], n[1]};
  return {};
}
Value Codec<glm::vec2>::Get(const glm::vec2& in) { return NumberList({in.x, in.y}); }
std::string Codec<glm::vec2>::TypeName() { return "vector2"; }

std::string Codec<glm::vec3>::Assign(glm::vec3& out, const Value& v, const ValueContext&) {
  float n[3];
  size_t count = 0;
  if (!ReadNumbers(v, 3, 3, n, count)) return Expected("[x, y, z]", v);
  out = {n[0], n[1], n[2]};
  return {};
}
Value Codec<glm::vec3>::Get(const glm::vec3& in) { return NumberList({in.x, in.y, in.z}); }
std::string Codec<glm::vec3>::TypeName() { return "vector3"; }

// Colours: [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
std::string Codec<glm::vec4>::Assign(glm::vec4& out, const Value& v, const ValueContext&) {
  if (v.IsString()) {
    if (ParseHexColor(v.AsString(), out)) return {};
    return Expected("a colour \"#rrggbb\"", v);
  }
  // Alpha is preset to 1, so a list of three numbers gives an opaque colour: [1, 0.5, 0] becomes
  // (1, 0.5, 0, 1).
  float n[4] = {0, 0, 0, 1};
  size_t count = 0;
  if (!ReadNumbers(v, 3, 4, n, count)) return Expected("a colour [r, g, b, a]", v);
  out = {n[0], n[1], n[2], n[3]};
  return {};
}
Value Codec<glm::vec4>::Get(const glm::vec4& in) { return NumberList({in.x, in.y, in.z, in.w}); }
std::string Codec<glm::vec4>::TypeName() { return "colour"; }

// Rotations: Euler degrees [x, y, z] in level data, or a quaternion [x, y, z, w].
std::string Codec<glm::quat>::Assign(glm::quat& out, const Value& v, const ValueContext&) {
  float n[4];
  size_t count = 0;
  if (!ReadNumbers(v, 3, 4, n, count)) return Expected("Euler angles [x, y, z]", v);
  // The list length picks the form. The glm::quat constructor takes w first while the list holds
  // it last, so [0, 0, 0, 1] is the identity rotation. Normalising lets a list with rounded
  // numbers still give a unit quaternion.
  out = count == 3 ? EulerToQuat({n[0], n[1], n[2]}) : glm::normalize(glm::quat(n[3], n[0], n[1], n[2]));
  return {};
}
// Readers get Euler angles whichever form was assigned, so a rotation set from four numbers reads
// back as three, which Assign accepts again.
Value Codec<glm::quat>::Get(const glm::quat& in) {
  const glm::vec3 e = QuatToEuler(in);
  return NumberList({e.x, e.y, e.z});
}
std::string Codec<glm::quat>::TypeName() { return "rotation"; }

std::string Codec<Ref<SceneObject>>::Assign(Ref<SceneObject>& out, const Value& v,
                                             const ValueContext& ctx) {
  if (v.IsNone()) {
    out.reset();
    return {};
  }
  if (v.IsObject()) {
    out = Ref<SceneObject>(v.AsObject());
    return {};
  }
  if (v.IsComponent()) {
    // A component stands for the object it sits on. A null one clears the reference instead of
    // being dereferenced.
    out = v.AsComponent() ? Ref<SceneObject>(&v.AsComponent()->object()) : Ref<SceneObject>();
    return {};
  }
  // A path can only be followed with a resolver, so without one it is refused like a value of the
  // wrong kind.
  if (!v.IsRefPath() || !ctx.resolveObject) return Expected("an object reference {\"ref\": id}", v);
  std::string error;
  SceneObject* found = ctx.resolveObject(v.AsRefPath().path, error);
  // The resolver's own message is preferred, and the general text is used only when it left the
  // error empty.
  if (!found) return error.empty() ? "no object '" + v.AsRefPath().path + "'" : error;
  out = Ref<SceneObject>(found);
  return {};
}
Value Codec<Ref<SceneObject>>::Get(const Ref<SceneObject>& in) { return Value(in); }
std::string Codec<Ref<SceneObject>>::TypeName() { return "object reference"; }

std::string Codec<Value>::Assign(Value& out, const Value& v, const ValueContext&) {
  out = v;
  return {};
}
Value Codec<Value>::Get(const Value& in) { return in; }
std::string Codec<Value>::TypeName() { return "value"; }

// Does the untyped work for the Ref codecs of component types. Those cast the result down with
// static_cast, so a component may only be stored here if it is of the given type or derived from
// it.
std::string AssignComponentRef(Ref<Component>& out, const TypeInfo& type, const Value& v,
                               const ValueContext& ctx) {
  if (v.IsNone()) {
    out.reset();
    return {};
  }
  if (v.IsComponent()) {
    Component* c = v.AsComponent();
    // A null component skips the type test and ends up clearing the reference.
    if (c && !c->Type().IsA(type)) return "expected a " + type.name + ", got " + c->Type().name;
    out = Ref<Component>(c);
    return {};
  }
  Ref<SceneObject> object;
  std::string error = Codec<Ref<SceneObject>>::Assign(object, v, ctx);
  if (!error.empty()) return error;
  if (!object) {
    out.reset();
    return {};
  }
  // A reference may name the component it means, for fields that hold components of any type.
  const TypeInfo* wanted = &type;
  if (v.IsRefPath() && !v.AsRefPath().component.empty()) {
    wanted = TypeRegistry::Instance().Find(v.AsRefPath().component);
    if (!wanted) return "no component type " + v.AsRefPath().component;
    // Without this test a path could name an unrelated component type, and the caller's downcast
    // would be invalid.
    if (!wanted->IsA(type)) return "expected a " + type.name + ", got " + wanted->name;
  }
  Component* c = object->GetComponent(*wanted);
  if (!c) return "object '" + object->name + "' has no " + wanted->name + " component";
  out = Ref<Component>(c);
  return {};
}

// Searches the type itself before its bases, so a derived field hides a base field of the same
// name. The pointer refers into the fields vector and holds only while that vector is unchanged.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

// Uses the same order as FindField. If one type lists a name twice, the earlier entry is found.
const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == methodName) return &m;
  return nullptr;
}

// Compares addresses, not names, so a type must have a single TypeInfo object. A type counts as
// being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

TypeRegistry& TypeRegistry::Instance() {
  // Built on the first call, so components can register during static initialisation whichever
  // source file is initialised first.
  static TypeRegistry registry;
  return registry;
}

// Keeps only the address, so the description must outlive the registry. Adding a name again
// replaces the earlier entry.
bool TypeRegistry::Add(const TypeInfo& type) {
  types_[type.name] = &type;
  return true;
}

// Returns null for an unknown name. The map's keys are std::string, hence the temporary copy.
const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(std::string(name));
  return it == types_.end() ? nullptr : it->second;
}

// The order is that of the hash map, so callers must not rely on it.
std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> all;
  for (const auto& [name, type] : types_) all.push_back(type);
  return all;
}

}  // namespace dm
