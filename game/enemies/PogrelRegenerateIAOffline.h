#pragma once
// The campaign's regenerated pogrel, the escorted Duzed: the same mind played locally, with the
// difficulty from the preferences. The campaign triggers move it, switch it, change its radius
// and target tag, restart its route and wake it (`isActive`).

#include "game/enemies/PogrelRegenerateBrain.h"

namespace dm {

class PogrelRegenerateIAOffline : public PogrelRegenerateBrain {
  DM_COMPONENT(PogrelRegenerateIAOffline)
 public:
  void ResetPos() { posCount = 0; }

 protected:
  bool ReadDifficulty() override;
  bool HasAuthority() const override { return true; }
  bool Steers() const override { return isActive; }
};

}  // namespace dm
