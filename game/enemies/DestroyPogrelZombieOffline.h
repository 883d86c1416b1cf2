#pragma once
// The campaign corpse. In "Campaña" it goes after `seconds`, and a kill by the player (not by
// the companion) slows the whole game to three tenths for 0.7 seconds of game time with a
// chance of 1 in 15. The time scale is global, so it is put back to 1 however the effect ends,
// also when the corpse or the scene goes first.

#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class DestroyPogrelZombieOffline : public Component {
  DM_COMPONENT(DestroyPogrelZombieOffline)
 public:
  static constexpr int kDraws = 15;
  static constexpr int kSlowDraw = 8;
  static constexpr float kSlowScale = 0.3f;
  static constexpr float kSlowSeconds = 0.7f;

  float seconds = 0.0f;
  int numb = 0;
  int type = 0;
  AudioClip enter;
  AudioClip exit;

  void OnStart() override;
  void OnDestroy() override;
  void Destroy();
  Routine KillEffect();

  bool SlowingTime() const { return slowing_; }

 private:
  Routine Remove();
  void PlayClip(const AudioClip& clip);
  void EndSlowMotion();

  bool slowing_ = false;
};

}  // namespace dm
