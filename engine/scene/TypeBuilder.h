#pragma once
// Builds a component type's reflection. Each component's .cpp file defines
//
//   void PlayerSprint::Reflect(TypeBuilder<PlayerSprint>& type) {
//     type.Field("stamina", &PlayerSprint::stamina)
//         .Method("ResetPos", &PlayerSprint::ResetPos);
//   }
//   DM_REGISTER_COMPONENT(PlayerSprint)
//
// and that is the only list of its names anywhere.

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // Declares the reflected base class whose fields and methods this type inherits.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, C>);
    info_.base = &B::StaticType();
    return *this;
  }

  // A public field, read and written directly.
  template <class T>
  TypeBuilder& Field(const char* name, T C::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = &Codec<T>::TypeName;
    f.load = [member](Component& c, const Value& v, const ValueContext& ctx) {
      return Codec<T>::Assign(static_cast<C&>(c).*member, v, ctx);
    };
    f.get = [member](const Component& c) { return Codec<T>::Get(static_cast<const C&>(c).*member); };
    f.set = f.load;
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field whose changes by a player or script go through a setter (which fires change
  // handlers); level data still assigns the raw value.
  template <class T, class Arg>
  TypeBuilder& Field(const char* name, T C::*member, void (C::*setter)(Arg)) {
    Field(name, member);
    info_.fields.back().set = [setter](Component& c, const Value& v, const ValueContext& ctx) {
      std::decay_t<Arg> value{};
      std::string error = Codec<std::decay_t<Arg>>::Assign(value, v, ctx);
      if (error.empty()) (static_cast<C&>(c).*setter)(value);
      return error;
    };
    return *this;
  }

  // A value reached only through accessor methods (for example `isActive`).
  template <class T, class Arg>
  TypeBuilder& Property(const char* name, T (C::*getter)() const, void (C::*setter)(Arg)) {
    using V = std::decay_t<T>;
    FieldInfo f;
    f.name = name;
    f.typeName = &Codec<V>::TypeName;
    f.get = [getter](const Component& c) { return Codec<V>::Get((static_cast<const C&>(c).*getter)()); };
    f.load = [setter](Component& c, const Value& v, const ValueContext& ctx) {
      std::decay_t<Arg> value{};
      std::string error = Codec<std::decay_t<Arg>>::Assign(value, v, ctx);
      if (error.empty()) (static_cast<C&>(c).*setter)(value);
      return error;
    };
    f.set = f.load;
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A method callable by name. Arguments convert from Values; a method returning Routine is
  // started as a routine of the component.
  template <class R, class... A>
  TypeBuilder& Method(const char* name, R (C::*method)(A...)) {
    MethodInfo m;
    m.name = name;
    (m.parameterTypes.push_back(&Codec<std::decay_t<A>>::TypeName), ...);
    m.invoke = [method, name = std::string(name)](Component& c, const std::vector<Value>& args,
                                                   const ValueContext& ctx) -> std::string {
      if (args.size() != sizeof...(A))
        return name + " takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
               std::to_string(args.size());
      std::tuple<std::decay_t<A>...> converted;
      std::string error = ConvertArgs(converted, args, ctx, std::index_sequence_for<A...>{});
      if (!error.empty()) return name + ": " + error;
      auto call = [&](auto&... a) -> R { return (static_cast<C&>(c).*method)(a...); };
      if constexpr (std::is_same_v<R, Routine>)
        c.StartRoutine(std::apply(call, converted));
      else
        std::apply(call, converted);
      return {};
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

 private:
  template <class Tuple, size_t... I>
  static std::string ConvertArgs(Tuple& out, const std::vector<Value>& args, const ValueContext& ctx,
                                 std::index_sequence<I...>) {
    std::string error;
    ((error.empty()
          ? (void)(error = Codec<std::tuple_element_t<I, Tuple>>::Assign(std::get<I>(out), args[I], ctx))
          : (void)0),
     ...);
    return error;
  }

  TypeInfo& info_;
};

// Whether C overrides one of the trigger hooks. A hook declared where this cannot see it
// counts as an override: the cost of a wrong guess is only speed.
template <class C>
constexpr bool HearsTriggers() {
  using Hook = void (Component::*)(Collider&);
  if constexpr (requires { &C::OnTriggerEnter; &C::OnTriggerStay; &C::OnTriggerLeave; })
    return !(std::is_same_v<decltype(&C::OnTriggerEnter), Hook> && std::is_same_v<decltype(&C::OnTriggerStay), Hook> &&
             std::is_same_v<decltype(&C::OnTriggerLeave), Hook>);
  else
    return true;
}

// Builds the TypeInfo of a component class from its Reflect function.
template <class C>
TypeInfo BuildComponentType(const char* name) {
  TypeInfo info;
  info.name = name;
  if constexpr (!std::is_abstract_v<C>) info.create = [] { return std::make_unique<C>(); };
  if constexpr (!std::is_same_v<C, Component>) info.base = &Component::StaticType();
  info.hearsTriggers = HearsTriggers<C>();
  TypeBuilder<C> builder(info);
  C::Reflect(builder);
  return info;
}

}  // namespace dm

#define DM_REGISTER_COMPONENT(Class)                                                   \
  const ::dm::TypeInfo& Class::StaticType() {                                          \
    static const ::dm::TypeInfo info = ::dm::BuildComponentType<Class>(#Class);        \
    return info;                                                                       \
  }                                                                                    \
  namespace {                                                                          \
  [[maybe_unused]] const bool kRegistered##Class =                                     \
      ::dm::TypeRegistry::Instance().Add(Class::StaticType());                         \
  }
