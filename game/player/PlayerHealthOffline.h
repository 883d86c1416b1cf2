#pragma once
// The campaign player's health: the same rules as the online player's, played locally; at
// death it shows the retry button and the loss text and leaves a death camera where he fell.

#include "game/player/HealthBase.h"

namespace dm {

class LegacyAnimation;

class PlayerHealthOffline : public HealthBase {
  DM_COMPONENT(PlayerHealthOffline)
 public:
  Ref<SceneObject> retrybutton, losertext;

  void OnCreate() override;
  void OnFrame() override;

 protected:
  void Die() override;
  void ShowStats(bool open) override;

 private:
  LegacyAnimation* PanelAnimation() const;
};

}  // namespace dm
