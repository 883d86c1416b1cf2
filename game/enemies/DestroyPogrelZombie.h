#pragma once
// The online corpse "deadzombie": every copy asks for its removal `seconds` after it appears;
// the owner's request (the client that created it) removes it everywhere.

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class DestroyPogrelZombie : public Component {
  DM_COMPONENT(DestroyPogrelZombie)
 public:
  float seconds = 8.0f;

  void OnStart() override;

 private:
  Routine Remove();
};

}  // namespace dm
