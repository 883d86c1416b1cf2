#include "game/player/PlayerHealthOffline.h"

#include "engine/anim/LegacyAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenBlur.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/common/Prefs.h"
#include "game/player/HealthRules.h"

namespace dm {

void PlayerHealthOffline::Reflect(TypeBuilder<PlayerHealthOffline>& type) {
  type.Field("panelstats", &PlayerHealthOffline::panelstats)
      .Field("stats", &PlayerHealthOffline::stats)
      .Field("health", &PlayerHealthOffline::health)
      .Field("maxHealth", &PlayerHealthOffline::maxHealth)
      .Field("healthLabel", &PlayerHealthOffline::healthLabel)
      .Field("attacked", &PlayerHealthOffline::attacked)
      .Field("collision", &PlayerHealthOffline::collision)
      .Field("blur", &PlayerHealthOffline::blur)
      .Field("main", &PlayerHealthOffline::main)
      .Field("deathCamera", &PlayerHealthOffline::deathCamera)
      .Field("posSpawncameradeath", &PlayerHealthOffline::posSpawncameradeath)
      .Field("spawnDeathsPogrels", &PlayerHealthOffline::spawnDeathsPogrels)
      .Field("damage", &PlayerHealthOffline::damage)
      .Field("damagesound", &PlayerHealthOffline::damagesound)
      .Field("retrybutton", &PlayerHealthOffline::retrybutton)
      .Field("losertext", &PlayerHealthOffline::losertext)
      .Property("isActive", &PlayerHealthOffline::IsActive, &PlayerHealthOffline::SetIsActive)
      .Method("Attacked", &PlayerHealthOffline::Attacked);
}

void PlayerHealthOffline::OnCreate() {
  if (SceneObject* label = world().FindObject("Health")) healthLabel = Ref<Text>(label->GetComponent<Text>());
  if (SceneObject* panel = world().FindObject("Stats")) panelstats = Ref<SceneObject>(panel);
  health = maxHealth;
}

LegacyAnimation* PlayerHealthOffline::PanelAnimation() const {
  return panelstats ? panelstats->GetComponent<LegacyAnimation>() : nullptr;
}

void PlayerHealthOffline::OnFrame() {
  if (healthLabel) healthLabel->text = HealthRules::Label(health, IsEnglish(world().prefs()));
  if (health <= 0.0f) Die();
  health = HealthRules::Regenerate(health, maxHealth, world().time().deltaTime);
  if (!attacked && collision) StartHurtEffect();
  if (!m_isActive) return;
  ToggleStats();
}

void PlayerHealthOffline::Die() {
  health = 0.0f;
  if (retrybutton) retrybutton->SetActive(true);
  if (losertext) losertext->SetActive(true);
  if (LegacyAnimation* panel = PanelAnimation()) {
    panel->Stop("Open");
    panel->Play("close");
  }
  if (spawnDeathsPogrels != DeadTypes::none) world().Instantiate(deathCamera, object().Position(), object().Rotation());
  world().Destroy(&object());
}

void PlayerHealthOffline::StartHurtEffect() {
  attacked = true;
  HealthRules::PlayHurtSound(world(), damagesound.get(), damage);
  StartRoutine(Attacked());
}

Routine PlayerHealthOffline::Attacked() { return HealthRules::HurtEffect(attacked, collision, blur, main); }

void PlayerHealthOffline::ToggleStats() {
  if (!world().input().GetButtonDown("Stats")) return;
  stats = !stats;
  LegacyAnimation* panel = PanelAnimation();
  if (!panel) return;
  if (stats) {
    panel->Play("Open");
    panel->Stop("close");
  } else {
    panel->Stop("Open");
    panel->Play("close");
  }
}

DM_REGISTER_COMPONENT(PlayerHealthOffline)

}  // namespace dm
