#pragma once
// Gives the player's own camera the field of view the player chose ("FieldOfView", 60 to 100
// degrees), following a change within the frame. Everything that projects the world onto the
// screen (name tags, markers) reads the same camera, so it follows too.

#include "engine/scene/Component.h"

namespace dm {

class PlayerFieldOfView : public Component {
  DM_COMPONENT(PlayerFieldOfView)
 public:
  static constexpr float kNarrowest = 60.0f;
  static constexpr float kWidest = 100.0f;

  void OnFrame() override;
};

}  // namespace dm
