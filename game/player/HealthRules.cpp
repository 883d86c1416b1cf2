#include "game/player/HealthRules.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/LegacyAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/render/ScreenBlur.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"

namespace dm {

std::string HealthRules::Label(float health, bool english) {
  // Halves round away from zero, as the label always has. The blow that kills may take health
  // below 0 before the death sets it to 0; the label never shows less than 0.
  const long long whole = std::max(0LL, std::llround(health));
  return (english ? "Health: " : "Vida: ") + std::to_string(whole);
}

float HealthRules::Regenerate(float health, float maxHealth, float deltaTime) {
  if (health <= maxHealth) health += kRegenerationPerSecond * deltaTime;
  if (health >= maxHealth) health = maxHealth;
  return health;
}
float HealthRules::HurtBlur(const PreferenceStore& prefs) {
  return kMaxHurtBlur * std::clamp(GetFloatOr(prefs, PrefKeys::HurtEffect, 1.0f), 0.0f, 1.0f);
}

void HealthRules::PlayHurtSound(World& world, AudioSource* source, const std::vector<AudioClip>& clips) {
  if (!source || clips.empty()) return;
  source->clip = clips[static_cast<size_t>(world.random().Range(0, static_cast<int>(clips.size())))];
  source->Play();
}

Routine HealthRules::HurtEffect(bool& attacked, bool& collision, Ref<ScreenBlur> blur, Ref<LegacyAnimation> camera) {
  attacked = true;
  collision = false;
  if (blur) {
    blur->strength = HurtBlur(blur->world().prefs());
    blur->SetEnabled(true);
  }
  if (camera) camera->Play("blurattackanim");
  co_await WaitSeconds(kHurtSeconds);
  attacked = false;
  if (blur) blur->SetEnabled(false);
  if (camera) camera->Play("defaultattack");
}

}  // namespace dm
