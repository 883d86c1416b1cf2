#pragma once
// A trigger that moves, switches and wakes the escorted pogrel; beside what the general
// trigger's NPC kind does, it can change the tag of what the pogrel hunts.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/campaign/CampaignTrigger.h"
#include "game/campaign/TriggerAct.h"

namespace dm {

struct NpcOrder;
class PogrelRegenerateIAOffline;

class TriggerAct_UseNPC : public CampaignTrigger {
  DM_COMPONENT(TriggerAct_UseNPC)
 public:
  TriggerAct_UseNPC() { colTag = "Player"; }
  Ref<PogrelRegenerateIAOffline> npc;
  Ref<SceneObject> position;
  std::vector<Ref<SceneObject>> positions;  // read by nothing
  bool useDistance = false;
  bool isObjActive = false;
  bool teleport = false;
  bool resetpos = false;
  bool changedrotation = false;
  bool UseIA = false;
  bool useTime = false;
  float time = 0.0f;
  bool updatedistancemin = false;
  float distancemin = 18.0f;
  bool updateplayertag = false;
  std::string playertag = "Player";
  TriggerAct::TypeNpc action = TriggerAct::TypeNpc::changedposition;  // read by nothing

  Routine ActiveNPC();

 protected:
  void Fire() override;
  void Settle() override;
 private:
  NpcOrder Order() const;
};

}  // namespace dm
