#pragma once
// The online player's sprint: the shared stamina rules, with the difficulty of the room (from
// the match manager) and the touch HUD's sprint button turning yellow while sprinting.

#include "engine/core/Ref.h"
#include "game/player/SprintBase.h"

namespace dm {

class Image;
class TouchPadManagerOnline;

class PlayerSprint : public SprintBase {
  DM_COMPONENT(PlayerSprint)
 public:
  Ref<TouchPadManagerOnline> touchpad;
  Ref<Image> runB;

  void OnCreate() override;

 protected:
  int ReadDifficulty() const override;
  void ShowRunning(bool running) override;
};

}  // namespace dm
