#pragma once
// A frame-time readout on the label of its object: "16.7 ms (60 fps)", smoothed so that it
// can be read (each frame moves it a tenth of the way toward the last frame's time).

#include <string>

#include "engine/scene/Component.h"

namespace dm {

class FpsCounter : public Component {
  DM_COMPONENT(FpsCounter)
 public:
  float deltaTime = 0.0f;  // the smoothed frame time, in seconds

  void OnFrame() override;
  void OnGui() override;

  static std::string Format(float frameSeconds);
};

}  // namespace dm
