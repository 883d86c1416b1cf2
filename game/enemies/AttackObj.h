#pragma once
// An enemy's attack volume: a trigger carried by the enemy's model that its attack motion
// sweeps forward. Each time a player's collider enters it, the player loses `damage` health
// and the volume's cause of death is recorded on his health component; staying inside does
// not hurt again.

#include <vector>

#include "engine/scene/Component.h"
#include "game/common/DeadTypes.h"

namespace dm {

class AttackObj : public Component {
  DM_COMPONENT(AttackObj)
 public:
  float damage = 0.0f;
  int difficulty = 0;
  std::vector<float> allDamages;
  DeadTypes deadtypes = DeadTypes::none;
  bool Offline = false;

  void OnCreate() override { ReadDamage(); }
  void OnStart() override { ReadDamage(); }
  void OnTriggerEnter(Collider& other) override;

 private:
  void ReadDamage();
  bool ReadDifficulty();
};

}  // namespace dm
