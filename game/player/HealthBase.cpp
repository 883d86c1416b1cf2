/*
 * Carries one player's health from blow to blow. TakeHit lowers the health and records the blow in
 * fields; RunFrame later turns those records into the death, the hurt effect and the direction
 * mark. BeginLife has to run when a life starts, since the protection is measured from the time it
 * stores. What death does and how the panel opens are left to the derived class.
 */
#include "game/player/HealthBase.h"

#include <cmath>

#include "engine/anim/LegacyAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenBlur.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/common/Prefs.h"
#include "game/player/DamageDirection.h"
#include "game/player/StatsPanel.h"
#include "game/player/HealthRules.h"

namespace dm {

void HealthBase::Reflect(TypeBuilder<HealthBase>& type) {
  type.Field("panelstats", &HealthBase::panelstats)
      .Field("stats", &HealthBase::stats)
      .Field("health", &HealthBase::health)
      .Field("maxHealth", &HealthBase::maxHealth)
      .Field("healthLabel", &HealthBase::healthLabel)
      .Field("attacked", &HealthBase::attacked)
      .Field("collision", &HealthBase::collision)
      .Field("blur", &HealthBase::blur)
      .Field("main", &HealthBase::main)
      .Field("deathCamera", &HealthBase::deathCamera)
      .Field("posSpawncameradeath", &HealthBase::posSpawncameradeath)
      .Field("spawnDeathsPogrels", &HealthBase::spawnDeathsPogrels)
      .Field("damage", &HealthBase::damage)
      .Field("damagesound", &HealthBase::damagesound)
      .Field("hitFrom", &HealthBase::hitFrom)
      .Field("hitTime", &HealthBase::hitTime)
      .Field("protection", &HealthBase::protection)
      .Field("protectionLabel", &HealthBase::protectionLabel)
      .Property("isActive", &HealthBase::IsActive, &HealthBase::SetIsActive)
      .Method("Attacked", &HealthBase::Attacked)
      .Method("TakeHit", &HealthBase::TakeHit);
}

void HealthBase::BeginLife() {
  health = maxHealth;
  spawnTime_ = world().time().time;
}

bool HealthBase::IsProtected() const { return world().time().time < spawnTime_ + protection; }

void HealthBase::TakeHit(float amount, DeadTypes cause, const glm::vec3& from) {
  // A blow during protection leaves no trace, neither flag nor time, so no hurt effect or
  // direction mark follows it.
  if (IsProtected()) return;
  health -= amount;
  collision = true;
  spawnDeathsPogrels = cause;
  hitFrom = from;
  hitTime = world().time().time;
}

void HealthBase::RunFrame() {
  if (healthLabel) healthLabel->text = HealthRules::Label(health, IsEnglish(world().prefs()));
  // Death is judged before regeneration; the other way round, a health of exactly 0 would gain a
  // fraction and the player would live on.
  if (health <= 0.0f) Die();
  health = HealthRules::Regenerate(health, maxHealth, world().time().deltaTime);
  // A blow that lands while the effect runs leaves collision set, so another effect starts once
  // attacked has cleared.
  if (!attacked && collision) StartHurtEffect();
  // The setting is followed while the blur shows, so a change in the pause menu is seen at once.
  if (attacked && blur) blur->strength = HealthRules::HurtBlur(world().prefs());
  ShowNewHit();
  ShowProtection();
  // Losing control blocks only the stats button; the health, the hurt effect and the labels above
  // go on.
  if (!m_isActive) return;
  if (!world().input().GetButtonDown("Stats")) return;
  stats = !stats;
  ShowStats(stats);
  // The panel shows in this very frame, whatever order the components run in.
  if (StatsPanel* panel = panelstats ? panelstats->GetComponent<StatsPanel>() : nullptr) panel->Show(stats);
}

void HealthBase::ShowNewHit() {
  // Comparing times shows a blow once. Blows that share one time count as a single hit and show
  // the last hitFrom.
  if (hitTime <= shownHitTime_) return;
  shownHitTime_ = hitTime;
  if (DamageDirection* direction = DamageDirection::Find(world())) direction->Show(object(), hitFrom);
}

// "Protegido 3" counts the protection's last seconds down; the label hides once it is over.
void HealthBase::ShowProtection() {
  Text* label = protectionLabel.get();
  if (!label) return;
  const double left = spawnTime_ + protection - world().time().time;
  label->SetEnabled(left > 0.0);
  if (left <= 0.0) return;
  // Rounding up makes 2.3 seconds left read 3 and 0.4 read 1, so the label never shows 0.
  const std::string seconds = std::to_string(static_cast<int>(std::ceil(left)));
  SetBilingual(label, world().prefs(), "Protegido " + seconds, "Protected " + seconds);
}

void HealthBase::StartHurtEffect() {
  // Raised here as well as in the routine, so the check in RunFrame is closed no matter when the
  // routine takes its first step.
  attacked = true;
  HealthRules::PlayHurtSound(world(), damagesound.get(), damage);
  StartRoutine(Attacked());
}

Routine HealthBase::Attacked() { return HealthRules::HurtEffect(attacked, collision, blur, main); }

DM_REGISTER_COMPONENT(HealthBase)

}  // namespace dm
