#pragma once
// A fixed PC display set-up, forced before the scene's first frame: the highest quality
// level and a full-screen 1920 × 1080 screen.

#include "engine/scene/Component.h"

namespace dm {

class BasicSettings : public Component {
  DM_COMPONENT(BasicSettings)
 public:
  static constexpr int kQualityLevel = 5;
  static constexpr int kWidth = 1920;
  static constexpr int kHeight = 1080;

  void OnStart() override;
};

}  // namespace dm
