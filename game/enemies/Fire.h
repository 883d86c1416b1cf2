#pragma once
// A fire light: its intensity swings between `minIntensity` and `maxIntensity` at `speed`
// units per second, and with `ismove` the light wavers about its resting place by Perlin noise.

#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class Fire : public Component {
  DM_COMPONENT(Fire)
 public:
  float intensity = 1.5f;
  float minIntensity = 0.5f;
  float maxIntensity = 1.5f;
  float speed = 5.0f;
  bool changeFire = false;
  Color NewColorFire{1.0f, 1.0f, 1.0f, 1.0f};
  float m_Rnd = 0.0f;
  bool ismove = false;

  void OnStart() override;
  void OnFixedStep() override;
  void OnFrame() override;
};

}  // namespace dm
