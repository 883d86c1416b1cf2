#pragma once
// The shared "get" prompt of the pickups: a pickup the player walks into sets `isactive`,
// which shows the on-screen "get" button. The button stays up until "Get" is pressed or the
// player leaves the pickup; for 3 seconds after it showed, re-entering does not restart it.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class SceneObject;

class PressEtoGet : public Component {
  DM_COMPONENT(PressEtoGet)
 public:
  static constexpr float kPromptSeconds = 3.0f;

  bool isactive = false;
  bool showtext = false;
  Ref<SceneObject> getButton;

  void OnFrame() override;
  Routine ShowPrompt();
  void HideButton();
};

}  // namespace dm
