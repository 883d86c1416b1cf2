/*
 * Declares a tree node carrying a pose, an activity state and components, and defines the typed
 * component lookups on top of reflection. A typed call passes T::StaticType() to an IsA search
 * over Component pointers and casts the matches back to T. Parent and child links are plain
 * pointers that own nothing, while components belong to their object. World and ObjectBuilder are
 * friends because the destruction, construction and staging flags have no public setters.
 */
#pragma once
// A scene object: name, tag, active flag, transform, children in order, and components.
// Objects are owned by their World; everything else holds them through Ref<SceneObject>.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class World;
class WorldServices;
struct TypeInfo;

class SceneObject {
 public:
  // The World, and the same World as the scene layer sees it.
  SceneObject(World& world, WorldServices& services, std::string name);
  ~SceneObject();
  // Parent, children and components point at this exact instance, and the components are held by
  // unique_ptr, so a copy could not take its place in the tree.
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  // ----- Transform (local values; world values are derived through the parents) ------------
  glm::vec3 localPosition{0.0f};
  // The constructor takes w first, so this is the identity rotation.
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  // World values are not cached: each call climbs to the root, so keep the result when using it
  // repeatedly.
  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 EulerAngles() const;  // degrees
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;
  glm::mat4 LocalToWorld() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  void LookAt(const glm::vec3& target);

  // ----- Hierarchy ------------------------------------------------------------------------
  SceneObject* Parent() const { return parent_; }
  // Null makes the object a root. The current parent, the object itself or one of its descendants
  // is ignored silently. Without keepWorldTransform the local values stay and the object moves
  // along with its new parent.
  void SetParent(SceneObject* parent, bool keepWorldTransform = true);
  size_t ChildCount() const { return children_.size(); }
  // Children are in order of attachment, and an index shifts when an earlier sibling leaves.
  SceneObject* Child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  SceneObject* FindChild(std::string_view path) const;  // "a/b/c" by names, direct children first
  SceneObject* Root();

  // ----- Activity -------------------------------------------------------------------------
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // ----- Components -----------------------------------------------------------------------
  Component& AddComponent(const TypeInfo& type);
  template <class T>
  T& AddComponent() {
    return static_cast<T&>(AddComponent(T::StaticType()));
  }
  // Returns the first match in the order added, and a derived type also matches its base. Activity
  // is not considered.
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(GetComponent(T::StaticType()));
  }
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  // Starts at this object and returns the nearest match upwards, inactive objects included.
  template <class T>
  T* GetComponentInParent() const;
  // Includes this object's own components; with includeInactive false, an inactive object yields
  // an empty result.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The list as stored: it can hold components already marked destroyed, which the lookups skip,
  // so check IsDestroyed() when iterating.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  World& world() const { return *world_; }
  WorldServices& services() const { return *services_; }
  const std::shared_ptr<Anchor>& anchor() const { return anchor_; }
  bool IsDestroyed() const { return destroyed_; }
  bool IsStaged() const { return staged_; }
  uint64_t Serial() const { return serial_; }

  // Network identity: non-zero when this object is a networked copy.
  int32_t viewId = 0;

 private:
  friend class World;
  friend class ObjectBuilder;

  void UpdateActiveInHierarchy(bool parentActive);
  void CollectComponentsInChildren(const TypeInfo& type, bool includeInactive,
                                   std::vector<Component*>& out) const;

  World* world_;
  WorldServices* services_;
  std::shared_ptr<Anchor> anchor_ = std::make_shared<Anchor>();
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  // Cached result of activeSelf_ combined with that of all ancestors. A change to activeSelf_ or
  // parent_ must be followed by UpdateActiveInHierarchy, or the whole branch goes stale.
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool destroyPending_ = false;
  bool constructing_ = false;  // being built from level data: hooks wait until it is complete
  bool staged_ = false;        // part of a scene still loading in the background: not yet visible
  uint64_t serial_ = 0;
};

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->IsDestroyed() && c->Type().IsA(T::StaticType())) out.push_back(static_cast<T*>(c.get()));
  return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<Component*> found;
  CollectComponentsInChildren(T::StaticType(), includeInactive, found);
  // The search is depth first, so an own component wins, then the first child's entire branch
  // before the second child. The whole branch is collected even when the first object matches.
  return found.empty() ? nullptr : static_cast<T*>(found.front());
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<Component*> found;
  CollectComponentsInChildren(T::StaticType(), includeInactive, found);
  std::vector<T*> out;
  // The cast needs no check because IsA has already matched T's type.
  for (Component* c : found) out.push_back(static_cast<T*>(c));
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* c = o->GetComponent<T>()) return c;
  return nullptr;
}

// Defined here because the body needs the complete SceneObject. object_ is set only after the
// component is created, so a component's constructor must not call this.
template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace dm
