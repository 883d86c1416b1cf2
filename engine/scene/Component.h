#pragma once
// The base of every behaviour attached to a scene object. A component overrides the hooks it
// needs; the World calls them in the order written down in engine/world/World.h.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"

namespace dm {

class SceneObject;
class World;
class WorldServices;
class Collider;
template <class C>
class TypeBuilder;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  static const TypeInfo& StaticType();
  virtual const TypeInfo& Type() const = 0;
  static void Reflect(TypeBuilder<Component>& type);

  SceneObject& object() const { return *object_; }
  World& world() const;
  // The World as the engine's own components use it (engine/scene/WorldServices.h).
  WorldServices& services() const;
  const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }

  // ----- Hooks ----------------------------------------------------------------------------
  virtual void OnCreate() {}       // once, when the object first becomes active
  virtual void OnStart() {}        // once, before the first frame in which it is enabled
  virtual void OnInput() {}        // every frame before the physics steps: input becomes intent
  virtual void OnFrame() {}        // every frame while active and enabled
  virtual void OnFixedStep() {}    // every physics step while active and enabled
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerLeave(Collider&) {}
  virtual void OnGui() {}          // immediate-mode GUI pass
  virtual void OnDestroy() {}      // once, when destroyed (only if it was created)

  // ----- Routines and calls by name -------------------------------------------------------
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  void CallLater(const std::string& method, float delay);
  void CallRepeating(const std::string& method, float delay, float rate);
  void CancelCalls(const std::string& method = {});
  bool IsCallPending(const std::string& method = {}) const;

  // ----- Lookups on the own object --------------------------------------------------------
  template <class T>
  T* GetComponent() const;

 private:
  friend class SceneObject;
  friend class World;

  SceneObject* object_ = nullptr;
  std::shared_ptr<Anchor> anchor_ = std::make_shared<Anchor>();
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace dm

// Declares the reflection members of a component class; pair with DM_REGISTER_COMPONENT in its
// .cpp file and a `static void Reflect(dm::TypeBuilder<Class>& type)` definition.
#define DM_COMPONENT(Class)                                                      \
 public:                                                                         \
  static const ::dm::TypeInfo& StaticType();                                     \
  const ::dm::TypeInfo& Type() const override { return StaticType(); }           \
  static void Reflect(::dm::TypeBuilder<Class>& type);                           \
                                                                                 \
 private:
