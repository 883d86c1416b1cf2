/*
 * Registers a component that passes its scene name to the scene manager, either from OnStart or
 * when Load is called by name.
 */
#include "engine/scene/SceneLink.h"

#include "engine/scene/WorldServices.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void SceneLink::Reflect(TypeBuilder<SceneLink>& type) {
  type.Field("scene", &SceneLink::scene).Field("loadOnStart", &SceneLink::loadOnStart).Method("Load", &SceneLink::Load);
}

void SceneLink::OnStart() {
  if (loadOnStart) Load();
}

// LoadScene only notes the request, so this component is not destroyed in the middle of its own
// call.
void SceneLink::Load() { services().scenes().LoadScene(scene); }

DM_REGISTER_COMPONENT(SceneLink)

}  // namespace dm
