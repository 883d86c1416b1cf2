#include "game/player/PlayerHealth.h"

#include "engine/anim/LegacyAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenBlur.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/common/Prefs.h"
#include "game/common/WireContract.h"
#include "game/player/HealthRules.h"

namespace dm {

void PlayerHealth::Reflect(TypeBuilder<PlayerHealth>& type) {
  type.Field("panelstats", &PlayerHealth::panelstats)
      .Field("panelstatsC", &PlayerHealth::panelstatsC)
      .Field("stats", &PlayerHealth::stats)
      .Field("health", &PlayerHealth::health)
      .Field("maxHealth", &PlayerHealth::maxHealth)
      .Field("healthLabel", &PlayerHealth::healthLabel)
      .Field("attacked", &PlayerHealth::attacked)
      .Field("collision", &PlayerHealth::collision)
      .Field("blur", &PlayerHealth::blur)
      .Field("main", &PlayerHealth::main)
      .Field("deathCamera", &PlayerHealth::deathCamera)
      .Field("posSpawncameradeath", &PlayerHealth::posSpawncameradeath)
      .Field("spawnDeathsPogrels", &PlayerHealth::spawnDeathsPogrels)
      .Field("damage", &PlayerHealth::damage)
      .Field("damagesound", &PlayerHealth::damagesound)
      .Property("isActive", &PlayerHealth::IsActive, &PlayerHealth::SetIsActive)
      .Method("Attacked", &PlayerHealth::Attacked);
}

void PlayerHealth::OnCreate() {
  if (world().netBridge().IsMine(object())) {
    if (SceneObject* label = world().FindObject("Health")) healthLabel = Ref<Text>(label->GetComponent<Text>());
    if (SceneObject* panel = world().FindObject("Stats")) {
      panelstats = Ref<SceneObject>(panel);
      panelstatsC = Ref<LegacyAnimation>(panel->GetComponent<LegacyAnimation>());
    }
  }
  health = maxHealth;
}

void PlayerHealth::OnFrame() {
  // The owner alone decides; the other copies only carry the value.
  if (!world().netBridge().IsMine(object())) return;
  if (healthLabel) healthLabel->text = HealthRules::Label(health, IsEnglish(world().prefs()));
  if (health <= 0.0f) Die();
  health = HealthRules::Regenerate(health, maxHealth, world().time().deltaTime);
  if (!attacked && collision) StartHurtEffect();
  if (!m_isActive) return;
  ToggleStats();
}

void PlayerHealth::Die() {
  health = 0.0f;
  if (panelstatsC) panelstatsC->Play("close");
  const char* pogrel = nullptr;
  if (spawnDeathsPogrels == DeadTypes::knife) pogrel = wire::kKnifePogrel;
  else if (spawnDeathsPogrels == DeadTypes::chainsaw) pogrel = wire::kSawPogrel;
  else if (spawnDeathsPogrels == DeadTypes::torchfire) pogrel = wire::kBurnedPogrel;
  NetBridge& bridge = world().netBridge();
  if (pogrel) {
    bridge.Instantiate(pogrel, object().Position(), object().Rotation());
    const SceneObject* at = posSpawncameradeath ? posSpawncameradeath.get() : &object();
    if (SceneObject* camera = world().Instantiate(deathCamera, at->Position(), at->Rotation()))
      camera->name = kDeathCameraName;
  }
  bridge.Destroy(&object());
}

void PlayerHealth::StartHurtEffect() {
  attacked = true;
  HealthRules::PlayHurtSound(world(), damagesound.get(), damage);
  StartRoutine(Attacked());
}

Routine PlayerHealth::Attacked() { return HealthRules::HurtEffect(attacked, collision, blur, main); }

void PlayerHealth::ToggleStats() {
  if (!world().input().GetButtonDown("Stats")) return;
  stats = !stats;
  if (panelstatsC) panelstatsC->Play(stats ? "Open" : "close");
}

DM_REGISTER_COMPONENT(PlayerHealth)

}  // namespace dm
