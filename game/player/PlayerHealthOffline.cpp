/*
 * Plays the shared health rules locally for the campaign player, so RunFrame needs no ownership
 * test. Die shows the end-of-game objects, closes the panel through ShowStats and removes the
 * player.
 */
#include "game/player/PlayerHealthOffline.h"

#include "engine/anim/LegacyAnimation.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"

namespace dm {

void PlayerHealthOffline::Reflect(TypeBuilder<PlayerHealthOffline>& type) {
  type.Base<HealthBase>()
      .Field("retrybutton", &PlayerHealthOffline::retrybutton)
      .Field("losertext", &PlayerHealthOffline::losertext);
}

void PlayerHealthOffline::OnCreate() {
  if (SceneObject* label = world().FindObject("Health")) healthLabel = Ref<Text>(label->GetComponent<Text>());
  if (SceneObject* panel = world().FindObject("Stats")) panelstats = Ref<SceneObject>(panel);
  BeginLife();
}

// Gives null when no panel was found, which ShowStats takes as nothing to play.
LegacyAnimation* PlayerHealthOffline::PanelAnimation() const {
  return panelstats ? panelstats->GetComponent<LegacyAnimation>() : nullptr;
}

void PlayerHealthOffline::OnFrame() { RunFrame(); }

void PlayerHealthOffline::Die() {
  health = 0.0f;
  if (retrybutton) retrybutton->SetActive(true);
  if (losertext) losertext->SetActive(true);
  ShowStats(false);
  // A death with cause none leaves no camera. Otherwise the camera takes the player's place, so it
  // is created before the player is destroyed.
  if (spawnDeathsPogrels != DeadTypes::none) world().Instantiate(deathCamera, object().Position(), object().Rotation());
  world().Destroy(&object());
}

void PlayerHealthOffline::ShowStats(bool open) {
  LegacyAnimation* panel = PanelAnimation();
  if (!panel) return;
  // Stopping the opposite clip first keeps opening and closing from playing at the same time.
  panel->Stop(open ? "close" : "Open");
  panel->Play(open ? "Open" : "close");
}

DM_REGISTER_COMPONENT(PlayerHealthOffline)

}  // namespace dm
