#include "engine/scene/Component.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

const TypeInfo& Component::StaticType() {
  static const TypeInfo info = BuildComponentType<Component>("Component");
  return info;
}

void Component::Reflect(TypeBuilder<Component>& type) {
  type.Property("enabled", &Component::IsEnabled, &Component::SetEnabled);
}

World& Component::world() const { return object_->world(); }

void Component::SetEnabled(bool enabled) { enabled_ = enabled; }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (destroyed_ || !object_->ActiveInHierarchy()) {
    world().log().Line("Routine of " + Type().name + " on '" + object_->name +
                       "' not started: the object is inactive");
    return {};
  }
  return world().scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { world().scheduler().Stop(handle); }

void Component::StopAllRoutines() { world().scheduler().StopAll(*this); }

void Component::CallLater(const std::string& method, float delay) {
  world().scheduler().CallLater(*this, method, delay, -1.0f);
}

void Component::CallRepeating(const std::string& method, float delay, float rate) {
  world().scheduler().CallLater(*this, method, delay, rate);
}

void Component::CancelCalls(const std::string& method) { world().scheduler().CancelCalls(*this, method); }

bool Component::IsCallPending(const std::string& method) const {
  return world().scheduler().IsCallPending(*this, method);
}

}  // namespace dm

namespace {
[[maybe_unused]] const bool kRegisteredComponent = dm::TypeRegistry::Instance().Add(dm::Component::StaticType());
}
