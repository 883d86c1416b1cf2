#pragma once
// Falling snow round the object it sits on (the player's "Snow" child in the blizzard): a
// column of flakes that drift down and sway, drawn by the renderer as one instanced draw
// of small camera-facing quads whose places are worked out on the GPU from the time. It holds
// no flakes itself, so a thousand cost nothing on the CPU.

#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class SnowFall : public Component {
  DM_COMPONENT(SnowFall)
 public:
  int count = 4000;          // flakes in the column at once
  float radius = 14.0f;      // metres round the object, across
  float height = 10.0f;      // metres of the column, below the object
  float fallSpeed = 1.4f;    // metres a second
  float flakeSize = 0.045f;  // metres across a flake
  Color color{0.92f, 0.95f, 1.0f, 0.9f};
};

}  // namespace dm
