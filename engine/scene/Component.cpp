/*
 * Gives a component its way to the world and hands its routines and named calls to the scheduler,
 * with the component itself as their owner. All of that goes through object_, which starts null,
 * so the component must be attached to an object first.
 */
#include "engine/scene/Component.h"

#include "engine/scene/WorldServices.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

const TypeInfo& Component::StaticType() {
  // Built on the first call, so code that runs during static initialisation can ask for it in any
  // order.
  static const TypeInfo info = BuildComponentType<Component>("Component");
  return info;
}

void Component::Reflect(TypeBuilder<Component>& type) {
  type.Property("enabled", &Component::IsEnabled, &Component::SetEnabled);
}

World& Component::world() const { return object_->world(); }

WorldServices& Component::services() const { return object_->services(); }

void Component::SetEnabled(bool enabled) { enabled_ = enabled; }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // The enabled flag is not asked: a disabled component on an active object can still start a
  // routine.
  if (destroyed_ || !object_->ActiveInHierarchy()) {
    services().log().Line("Routine of " + Type().name + " on '" + object_->name +
                       "' not started: the object is inactive");
    return {};
  }
  return services().scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { services().scheduler().Stop(handle); }

void Component::StopAllRoutines() { services().scheduler().StopAll(*this); }

void Component::CallLater(const std::string& method, float delay) {
  // The rate of -1 stands where CallRepeating passes its own.
  services().scheduler().CallLater(*this, method, delay, -1.0f);
}

void Component::CallRepeating(const std::string& method, float delay, float rate) {
  services().scheduler().CallLater(*this, method, delay, rate);
}

void Component::CancelCalls(const std::string& method) { services().scheduler().CancelCalls(*this, method); }

bool Component::IsCallPending(const std::string& method) const {
  return services().scheduler().IsCallPending(*this, method);
}

}  // namespace dm

namespace {
// The variable exists so that its initialiser registers the type before it is looked up.
[[maybe_unused]] const bool kRegisteredComponent = dm::TypeRegistry::Instance().Add(dm::Component::StaticType());
}
