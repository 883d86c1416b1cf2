#pragma once
// A trigger that cross-fades a music source to a new clip.

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/campaign/CampaignTrigger.h"

namespace dm {

class AudioSource;

class TriggerAct_UseMusic : public CampaignTrigger {
  DM_COMPONENT(TriggerAct_UseMusic)
 public:
  TriggerAct_UseMusic() { colTag = "Player"; }
  Ref<AudioSource> source;
  AudioClip newClip;

  Routine ChangedMusic();

 protected:
  void Fire() override;
  void Settle() override;
};

}  // namespace dm
