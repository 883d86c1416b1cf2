/*
 * Derives world transforms by walking up the parent chain, keeps the parent and child links
 * consistent, and pushes activity changes down the tree. Only local values are stored, so world
 * getters compute from the ancestors and world setters convert back into the parent's space.
 * Reparenting, switching activity and adding a component update the object's own state first and
 * report to WorldServices last, so the hooks see the finished change.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/MathUtil.h"
#include "engine/scene/WorldServices.h"

namespace dm {

SceneObject::SceneObject(World& world, WorldServices& services, std::string objectName)
    : name(std::move(objectName)), world_(&world), services_(&services) {}

// The anchor is shared and can outlive the object; clearing the flag tells its remaining holders
// that the object is gone.
SceneObject::~SceneObject() { anchor_->alive = false; }

// ----- Transform ------------------------------------------------------------------------------

glm::mat4 SceneObject::LocalToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::toMat4(localRotation) *
                    glm::scale(glm::mat4(1.0f), localScale);
  // The parent's matrix goes on the left because it applies last: under an unrotated parent at
  // (10,0,0) with scale 2, local (1,0,0) lands at (12,0,0).
  return parent_ ? parent_->LocalToWorld() * local : local;
}

glm::vec3 SceneObject::Position() const {
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void SceneObject::SetPosition(const glm::vec3& world) {
  // Goes through the inverse of the parent's full matrix, so the ancestors' scales must be
  // non-zero.
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

glm::quat SceneObject::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation : localRotation;
}

void SceneObject::SetRotation(const glm::quat& world) {
  // World is parent times local, so the inverse parent rotation must stand on the left; quaternion
  // products do not commute.
  localRotation = parent_ ? glm::inverse(parent_->Rotation()) * world : world;
}

glm::vec3 SceneObject::EulerAngles() const { return QuatToEuler(Rotation()); }
void SceneObject::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
glm::vec3 SceneObject::LocalEulerAngles() const { return QuatToEuler(localRotation); }
void SceneObject::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = EulerToQuat(degrees); }

glm::vec3 SceneObject::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 SceneObject::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 SceneObject::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

// Applies rotation alone, so unlike TransformPoint it ignores position and scale.
glm::vec3 SceneObject::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

void SceneObject::LookAt(const glm::vec3& target) {
  const glm::vec3 direction = target - Position();
  // A target at the object's own position gives no direction to normalize, so the rotation stays
  // as it was.
  if (glm::length(direction) < 1e-6f) return;
  const glm::vec3 f = glm::normalize(direction);
  const float yaw = glm::degrees(std::atan2(f.x, f.z));
  // Pitch is negated so that looking up is negative: direction (0,1,0) gives -90, while (1,0,0)
  // gives yaw 90. The clamp keeps rounding just past 1 from turning asin into NaN.
  const float pitch = glm::degrees(-std::asin(std::clamp(f.y, -1.0f, 1.0f)));
  SetRotation(EulerToQuat({pitch, yaw, 0.0f}));
}

// ----- Hierarchy ------------------------------------------------------------------------------

void SceneObject::SetParent(SceneObject* parent, bool keepWorldTransform) {
  if (parent == parent_ || parent == this) return;
  for (SceneObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before the links change, since both getters go through parent_.
  const glm::vec3 worldPosition = Position();
  const glm::quat worldRotation = Rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Scale is not compensated, so the world size can change under a differently scaled parent.
  if (keepWorldTransform) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
  }
  const bool wasActive = activeInHierarchy_;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  // Reports only a net change, and once for the moved object, not for each descendant.
  if (wasActive != activeInHierarchy_) {
    if (activeInHierarchy_)
      services_->ObjectActivated(*this);
    else
      services_->ObjectDeactivated(*this);
  }
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (SceneObject* child : children_) {
    if (child->name != head) continue;
    if (slash == std::string_view::npos) return child;
    // Siblings may share a name: for "a/b", a first "a" without a "b" does not end the search, and
    // the next "a" is tried.
    if (SceneObject* found = child->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

SceneObject* SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// ----- Activity -------------------------------------------------------------------------------

void SceneObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  const bool wasActive = activeInHierarchy_;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  // Under an inactive parent only the object's own flag changes, so nothing is reported.
  if (wasActive == activeInHierarchy_) return;
  if (activeInHierarchy_)
    services_->ObjectActivated(*this);
  else
    services_->ObjectDeactivated(*this);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  // Children keep their own activeSelf_, so one switched off by itself stays off when the parent
  // returns.
  for (SceneObject* child : children_) child->UpdateActiveInHierarchy(activeInHierarchy_);
}

// ----- Components -----------------------------------------------------------------------------

Component& SceneObject::AddComponent(const TypeInfo& type) {
  // The type must be concrete; BuildComponentType sets no create function for an abstract class.
  auto component = type.create();
  component->object_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  services_->ComponentAdded(ref);
  return ref;
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->IsDestroyed() && c->Type().IsA(type)) return c.get();
  return nullptr;
}

void SceneObject::CollectComponentsInChildren(const TypeInfo& type, bool includeInactive,
                                              std::vector<Component*>& out) const {
  // Ends the whole branch, since nothing below an inactive object can be active.
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (!c->IsDestroyed() && c->Type().IsA(type)) out.push_back(c.get());
  for (SceneObject* child : children_) child->CollectComponentsInChildren(type, includeInactive, out);
}

}  // namespace dm
