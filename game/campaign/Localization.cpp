#include "game/campaign/Localization.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetRect.h"

namespace dm {

void Localization::Reflect(TypeBuilder<Localization>& type) {
  type.Field("rect", &Localization::rect)
      .Field("mainCamera", &Localization::mainCamera)
      .Field("a", &Localization::a)
      .Field("target", &Localization::target)
      .Field("clampToScreen", &Localization::clampToScreen)
      .Field("threshold", &Localization::threshold)
      .Field("offset", &Localization::offset)
      .Field("clampBorderSize", &Localization::clampBorderSize);
}

Camera* Localization::FindMainCamera(World& world) {
  for (SceneObject* o : world.FindObjectsWithTag("MainCamera"))
    if (auto* camera = o->GetComponent<Camera>()) return camera;
  return world.FindComponent<Camera>();
}

void Localization::OnCreate() {
  rect = Ref<SceneObject>(&object());
  mainCamera = Ref<Camera>(FindMainCamera(world()));
}

void Localization::OnFrame() {
  Image* image = GetComponent<Image>();
  SceneObject* followed = target.get();
  if (!followed) {
    if (image) image->color = Color(0.0f);
    return SetEnabled(false);
  }
  // The player's camera may come to life after the marker (a respawned or restored player).
  if (!mainCamera) mainCamera = Ref<Camera>(FindMainCamera(world()));
  Camera* camera = mainCamera.get();
  if (!camera) return;
  const glm::vec3 p = camera->WorldToScreenPoint(followed->Position() + offset);
  if (image) {
    a = image->color;
    // Behind the camera the marker still shows, at the edge the player should turn toward.
    a.a = std::abs(p.z) / threshold;
    image->color = a;
  }
  rect->localPosition = clampToScreen ? ClampToScreen(p) : p;
  PinWidget(rect->localPosition);
}

// The canvas lays its widgets out from their WidgetRect, not from the object's position: the
// marker's rectangle is centred on the screen point (pixels from the bottom left) in the
// canvas's units, measured from its top left.
void Localization::PinWidget(const glm::vec3& screen) {
  WidgetRect* widget = rect ? rect->GetComponent<WidgetRect>() : nullptr;
  if (!widget) return;
  const Display& display = world().display();
  widget->anchor = glm::vec2(0.0f);
  widget->pivot = glm::vec2(0.5f);
  widget->position = glm::vec2(screen.x, static_cast<float>(display.height) - screen.y) /
                     CanvasScale(display.width, display.height);
}

// A point behind the camera projects mirrored through the screen centre; it is mirrored back
// and pushed out to the border, so the marker never sits mid-screen for an objective behind.
glm::vec3 Localization::ClampToScreen(const glm::vec3& p) const {
  const Display& display = world().display();
  const glm::vec2 size(static_cast<float>(display.width), static_cast<float>(display.height));
  glm::vec2 at(p);
  if (p.z < 0.0f) {
    const glm::vec2 centre = size * 0.5f;
    glm::vec2 d = centre - at;
    if (glm::length(d) < 1e-3f) d = {0.0f, -1.0f};
    const glm::vec2 room = glm::max(centre - clampBorderSize, glm::vec2(0.0f));
    const float sx = std::abs(d.x) > 1e-6f ? room.x / std::abs(d.x) : 1e30f;
    const float sy = std::abs(d.y) > 1e-6f ? room.y / std::abs(d.y) : 1e30f;
    at = centre + d * std::min(sx, sy);
  }
  return {glm::clamp(at.x, clampBorderSize.x, size.x - clampBorderSize.x),
          glm::clamp(at.y, clampBorderSize.y, size.y - clampBorderSize.y), p.z};
}

DM_REGISTER_COMPONENT(Localization)

}  // namespace dm
