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

#include <string>

#include "engine/scene/Component.h"

namespace dm {

class CampaignTrigger : public Component {
  DM_COMPONENT(CampaignTrigger)
 public:
  bool isActive = false;
  bool use = false;
  std::string colTag;

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnFrame() override;

 protected:
  virtual void Fire() = 0;
};

}  // namespace dm
