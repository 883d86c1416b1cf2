#pragma once
// Shakes the player's gamepad when a hit takes health, harder for a harder hit. Only on the
// copy this client plays: another player's avatar losing health shakes nobody's hands.

#include "engine/scene/Component.h"

namespace dm {

class RumbleOnHit : public Component {
  DM_COMPONENT(RumbleOnHit)
 public:
  float fullStrengthDamage = 25.0f;  // a hit taking this much shakes at full strength
  float seconds = 0.3f;

  void OnFrame() override;

 private:
  float Health() const;
  float last_ = -1.0f;
};

}  // namespace dm
