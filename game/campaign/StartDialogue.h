#pragma once
// Starts one conversation 2 seconds after the scene begins (its method Talk, called by name).

#include "engine/scene/Component.h"
#include "game/campaign/Dialogue.h"

namespace dm {

class StartDialogue : public Component {
  DM_COMPONENT(StartDialogue)
 public:
  static constexpr float kDelaySeconds = 2.0f;

  Dialogue spanish;
  Dialogue english;
  float smooth = 0.0f;

  void OnStart() override { CallLater("Talk", kDelaySeconds); }
  void Talk();
};

}  // namespace dm
