/*
 * Looks up types and fields in the reflection registry at run time, so callers need no header of
 * the component they reach.
 */
#include "game/campaign/ByName.h"

#include "engine/scene/Reflection.h"
#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"

namespace dm {

Component* FindComponentByName(const SceneObject* object, std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  return object && type ? object->GetComponent(*type) : nullptr;
}

bool SetFieldByName(Component* component, std::string_view field, const Value& value) {
  const FieldInfo* f = component ? component->Type().FindField(field) : nullptr;
  if (!f) return false;
  // Also false when the setter returns a non-empty result, so false does not always mean a missing
  // field.
  return f->set(*component, value, component->world().Context()).empty();
}

}  // namespace dm
