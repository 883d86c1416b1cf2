/*
 * Compares health with the previous frame's value and turns a drop into a gamepad rumble on the
 * owner's copy.
 */
#include "game/player/RumbleOnHit.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/world/World.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerHealthOffline.h"

namespace dm {

void RumbleOnHit::Reflect(TypeBuilder<RumbleOnHit>& type) {
  type.Field("fullStrengthDamage", &RumbleOnHit::fullStrengthDamage).Field("seconds", &RumbleOnHit::seconds);
}

float RumbleOnHit::Health() const {
  if (const auto* h = object().GetComponent<PlayerHealth>()) return h->health;
  if (const auto* h = object().GetComponent<PlayerHealthOffline>()) return h->health;
  // A negative value marks an object with neither component, and OnFrame stays silent for it.
  return -1.0f;
}

void RumbleOnHit::OnFrame() {
  const float health = Health();
  const float lost = last_ - health;
  // Stored before the early return, so a gain also becomes the new reference: 50, 80, 70 counts as
  // a loss of 10.
  last_ = health;
  if (lost <= 0.0f || health < 0.0f || !world().netBridge().IsMine(object())) return;
  // At the default 25, a loss of 10 gives 0.4, a loss of 2 gives 0.08 and is raised to 0.2, and a
  // loss of 50 is capped at 1.
  world().input().Rumble(std::clamp(lost / fullStrengthDamage, 0.2f, 1.0f), seconds);
}

DM_REGISTER_COMPONENT(RumbleOnHit)

}  // namespace dm
