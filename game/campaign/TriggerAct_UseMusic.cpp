/*
 * Changes the clip of a music source, step by step in a routine when fired or in one go when
 * settled.
 */
#include "game/campaign/TriggerAct_UseMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/TypeBuilder.h"
#include "game/campaign/TriggerSteps.h"

namespace dm {

void TriggerAct_UseMusic::Reflect(TypeBuilder<TriggerAct_UseMusic>& type) {
  type.Base<CampaignTrigger>()
      .Field("source", &TriggerAct_UseMusic::source)
      .Field("newClip", &TriggerAct_UseMusic::newClip)
      .Method("ChangedMusic", &TriggerAct_UseMusic::ChangedMusic);
}

void TriggerAct_UseMusic::Fire() {
  use = true;
  StartRoutine(ChangedMusic());
}

// `use` goes in by reference because the routine sets it too, so starting ChangedMusic without
// Fire also marks the trigger used.
Routine TriggerAct_UseMusic::ChangedMusic() { return ChangedMusicSteps(world(), use, source, newClip); }

void TriggerAct_UseMusic::Settle() { SettleMusic(source.get(), newClip); }

DM_REGISTER_COMPONENT(TriggerAct_UseMusic)

}  // namespace dm
