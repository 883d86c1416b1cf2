/*
 * Applies the stored field of view to the camera on the same object each frame, and does nothing
 * when there is no camera.
 */
#include "game/player/PlayerFieldOfView.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/world/World.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"

namespace dm {

void PlayerFieldOfView::Reflect(TypeBuilder<PlayerFieldOfView>&) {}

void PlayerFieldOfView::OnFrame() {
  Camera* camera = object().GetComponent<Camera>();
  if (!camera) return;
  const float chosen = GetFloatOr(world().prefs(), PrefKeys::FieldOfView, kNarrowest);
  // A stored 45 becomes 60 and a stored 120 becomes 100.
  camera->fieldOfView = std::clamp(chosen, kNarrowest, kWidest);
}

DM_REGISTER_COMPONENT(PlayerFieldOfView)

}  // namespace dm
