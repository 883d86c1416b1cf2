#pragma once
// The arming rule every campaign trigger shares. A trigger is idle, then armed (`isActive`:
// a collider whose object carries the tag `colTag` entered its volume), then used (`use`: its
// action ran). Both flags only go from false to true, so an action runs at most once per
// scene load; leaving and re-entering the volume changes nothing, and an inactive trigger
// object cannot be entered. The action runs in the first frame after arming: Fire() does it
// and marks the trigger used, or leaves it armed to try again next frame.
//
// A trigger armed in the level data runs on its first frame; one used in the level data
// never runs. A volume that carries a mesh for the level designer is hidden in play.
//
// On a resumed campaign the triggers before the checkpoint are caught up: marked used, with
// what their action leaves behind (Settle) applied at once.

#include <string>

#include "engine/scene/Component.h"
#include "game/common/StoryStep.h"

namespace dm {

class CampaignTrigger : public Component, public StoryStep {
  DM_COMPONENT(CampaignTrigger)
 public:
  bool isActive = false;
  bool use = false;
  std::string colTag;

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnFrame() override;
  void CatchUp() final;

 protected:
  virtual void Fire() = 0;
  // What the action leaves once it has run to its end; nothing for a text, a sound or a fade.
  virtual void Settle() {}
};

}  // namespace dm
