#pragma once
// A trigger that spawns zombies at the active points tagged `tagSpawn`, one per point, up to
// `npcMax`; it is used once it has spawned, and keeps looking every frame until then.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/campaign/CampaignTrigger.h"

namespace dm {

class TriggerAct_ZombieSpawn : public CampaignTrigger {
  DM_COMPONENT(TriggerAct_ZombieSpawn)
 public:
  TriggerAct_ZombieSpawn() { colTag = "Player"; }
  std::string zombie;  // template
  std::vector<Ref<SceneObject>> spawns;
  std::string tagSpawn = "ZSpawn1";
  int npcMax = 6;
  int amount = 0;

 protected:
  void Fire() override;
  void Settle() override;
};

}  // namespace dm
