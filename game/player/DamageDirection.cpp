#include "game/player/DamageDirection.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetRect.h"
#include "engine/world/World.h"

namespace dm {

void DamageDirection::Reflect(TypeBuilder<DamageDirection>& type) {
  type.Field("arc", &DamageDirection::arc)
      .Field("seconds", &DamageDirection::seconds)
      .Field("angle", &DamageDirection::angle)
      .Field("left", &DamageDirection::left);
}

float DamageDirection::Bearing(const SceneObject& viewer, const glm::vec3& from) {
  glm::vec3 to = from - viewer.Position();
  const glm::vec3 forward = viewer.Forward();
  const glm::vec3 right = viewer.Right();
  to.y = 0.0f;
  if (glm::length(to) < 1e-4f) return 0.0f;
  return glm::degrees(std::atan2(glm::dot(to, right), glm::dot(to, forward)));
}

void DamageDirection::Show(SceneObject& player, const glm::vec3& from) {
  player_ = Ref<SceneObject>(&player);
  from_ = from;
  left = seconds;
  Place();
}

void DamageDirection::OnStart() { Place(); }

void DamageDirection::OnFrame() {
  if (left <= 0.0f) return;
  left = std::max(0.0f, left - world().time().deltaTime);
  Place();
}

// The arc lies along the screen's edge on the attacker's side: wide at the top and bottom,
// tall at the sides, and fades as its time runs out.
void DamageDirection::Place() {
  SceneObject* shown = arc.get();
  if (!shown) return;
  const bool visible = left > 0.0f;
  shown->SetActive(visible);
  if (!visible) return;
  if (SceneObject* viewer = player_.get()) angle = Bearing(*viewer, from_);
  const float a = glm::radians(angle);
  // Past the screen's diagonal the attacker is more to a side than ahead or behind.
  const bool atSide = std::abs(std::sin(a)) * kReachX > std::abs(std::cos(a)) * kReachY;
  if (auto* rect = shown->GetComponent<WidgetRect>()) {
    rect->position = {std::sin(a) * kReachX, -std::cos(a) * kReachY};
    rect->size = atSide ? glm::vec2(kThick, kLong) : glm::vec2(kLong, kThick);
  }
  if (auto* image = shown->GetComponent<Image>()) image->color.a = std::clamp(left / seconds, 0.0f, 1.0f) * 0.85f;
}

DamageDirection* DamageDirection::Find(World& world) {
  SceneObject* hud = world.FindObject(kObjectName);
  return hud ? hud->GetComponent<DamageDirection>() : nullptr;
}

DM_REGISTER_COMPONENT(DamageDirection)

}  // namespace dm
