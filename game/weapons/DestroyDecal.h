#pragma once
// Removes the object it sits on (a bullet hole, a splash of blood) `segundos` seconds after
// it first appears.

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class DestroyDecal : public Component {
  DM_COMPONENT(DestroyDecal)
 public:
  float segundos = 6.0f;

  void OnStart() override;
  Routine DestroyLater();
};

}  // namespace dm
