#pragma once
// A light: its colour and intensity, switched by the component's enabled flag.

#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class Light : public Component {
  DM_COMPONENT(Light)
 public:
  enum class Kind { Directional, Point, Spot };
  Kind kind = Kind::Directional;
  float intensity = 1.0f;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float range = 10.0f;
  float spotAngle = 30.0f;
  bool shadows = false;
  float shadowStrength = 1.0f;  // how dark its shadows are: 0 none, 1 full
};

}  // namespace dm
