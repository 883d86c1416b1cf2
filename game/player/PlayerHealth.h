#pragma once
// The online player's health: damage sources lower `health` directly; on the owning client it
// regenerates, shows as "Vida: N", plays a hurt effect at most once per three seconds, opens
// and closes the stats panel on "Stats", and at death turns the player into the pogrel of the
// cause (over the network), leaves a local death camera and removes the avatar everywhere.

#include "game/player/HealthBase.h"

namespace dm {

class LegacyAnimation;

class PlayerHealth : public HealthBase {
  DM_COMPONENT(PlayerHealth)
 public:
  // The name the death camera goes by, so that the respawn can remove it.
  static constexpr const char* kDeathCameraName = "Dead(Clone)";

  Ref<LegacyAnimation> panelstatsC;

  void OnCreate() override;
  void OnFrame() override;

 protected:
  void Die() override;
  void ShowStats(bool open) override;
};

}  // namespace dm
