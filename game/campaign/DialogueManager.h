#pragma once
// Plays conversations on one subtitle label: each line stays for `maxTime` / `smooth` seconds
// of game time (10 seconds with the defaults), then the next; after the last line's interval
// the label is cleared. The pacing accumulator is not reset when a conversation starts, so a
// conversation started over a running one shows its first line only for what is left of the
// running interval.

#include <deque>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/campaign/Dialogue.h"

namespace dm {

class Text;

class DialogueManager : public Component {
  DM_COMPONENT(DialogueManager)
 public:
  std::deque<std::string> sentences;
  Ref<Text> dialogueText;
  float time = 0.0f;
  float maxTime = 5.0f;
  float smooth = 0.5f;
  bool talk = false;

  void OnFrame() override;

  void StartDialogue(const Dialogue& dialogue);
  void NextDialogue();
  void EndConversation();
};

}  // namespace dm
