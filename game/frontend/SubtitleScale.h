#pragma once
// Sizes a dialogue line as the player chose ("SubtitleSize", 0.75 to 2 times the size the
// level gives it), following a change within the frame.

#include "engine/scene/Component.h"

namespace dm {

class SubtitleScale : public Component {
  DM_COMPONENT(SubtitleScale)
 public:
  static constexpr float kSmallest = 0.75f;
  static constexpr float kLargest = 2.0f;

  int baseFontSize = 0;  // the level's size; 0 takes the text's own when the scene starts

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace dm
