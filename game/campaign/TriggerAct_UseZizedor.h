#pragma once
// A trigger that moves, switches and wakes the companion; beside what the general trigger's
// companion kind does, it can change his chase radius and the tag of his enemies.

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/campaign/CampaignTrigger.h"

namespace dm {

struct CompanionOrder;
class DistanceManager;
class ZizedorIA;

class TriggerAct_UseZizedor : public CampaignTrigger {
  DM_COMPONENT(TriggerAct_UseZizedor)
 public:
  TriggerAct_UseZizedor() { colTag = "Player"; }
  Ref<ZizedorIA> Zizedor;
  bool isObjActive = false;
  bool useDistance = false;
  Ref<DistanceManager> distance;
  bool teleport = false;
  bool changedrotation = false;
  Ref<SceneObject> position;
  bool useIA = false;
  bool useTime = false;
  float time = 0.0f;
  bool resetpos = false;
  std::string jtag;  // read by nothing
  bool updatedistancemin = false;
  float distancemin = 100.0f;
  bool updatezombietag = false;
  std::string zombietag = "Zombie2";

  Routine ZizedorActive();

 protected:
  void Fire() override;
  void Settle() override;
 private:
  CompanionOrder Order() const;
};

}  // namespace dm
