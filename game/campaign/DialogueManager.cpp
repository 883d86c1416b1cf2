/*
 * Shows a queue of subtitle lines on one label, paced by an accumulator. StartConversation finds
 * the scene's manager, picks the language and hands the lines to StartDialogue, which shows the
 * first at once. OnFrame then asks for the next line after each full interval, until the queue is
 * empty and the conversation ends.
 */
#include "game/campaign/DialogueManager.h"

#include "engine/world/World.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/common/Prefs.h"

namespace dm {

void DialogueManager::Reflect(TypeBuilder<DialogueManager>& type) {
  type.Field("dialogueText", &DialogueManager::dialogueText)
      .Field("time", &DialogueManager::time)
      .Field("maxTime", &DialogueManager::maxTime)
      .Field("smooth", &DialogueManager::smooth)
      .Field("talk", &DialogueManager::talk)
      .Method("NextDialogue", &DialogueManager::NextDialogue)
      .Method("EndConversation", &DialogueManager::EndConversation);
}

void DialogueManager::OnFrame() {
  if (talk) time += smooth * world().time().deltaTime;
  if (time >= maxTime) {
    NextDialogue();
    // The overshoot is dropped, not carried over, and a frame advances one line at most, however
    // long it took.
    time = 0.0f;
  }
}

void DialogueManager::StartDialogue(const Dialogue& dialogue) {
  world().log().Line("Start Conversation...");
  talk = true;
  // Replaces the queue, so lines left from a running conversation are never shown.
  sentences.assign(dialogue.sentences.begin(), dialogue.sentences.end());
  NextDialogue();
}

void DialogueManager::NextDialogue() {
  // Lines leave the queue as they are shown, so it is already empty while the last one is up; a
  // dialogue without lines ends at once.
  if (sentences.empty()) return EndConversation();
  if (Text* label = dialogueText.get()) label->text = sentences.front();
  sentences.pop_front();
}

void DialogueManager::EndConversation() {
  world().log().Line("End Conversation...");
  if (Text* label = dialogueText.get()) label->text.clear();
  talk = false;
}

bool StartConversation(World& world, float smooth, const Dialogue& spanish, const Dialogue& english,
                       bool smoothFirst) {
  auto* manager = world.FindComponent<DialogueManager>();
  if (!manager) {
    // Trying again every frame would change nothing: the starter is done, with a log line.
    world.log().Line("A conversation finds no DialogueManager in the scene");
    return true;
  }
  if (smoothFirst) manager->smooth = smooth;
  const int32_t language = LanguageIndex(world.prefs());
  const Dialogue* chosen = language == 0 ? &spanish : language == 1 ? &english : nullptr;
  if (!chosen) return false;
  manager->smooth = smooth;
  manager->StartDialogue(*chosen);
  return true;
}

DM_REGISTER_COMPONENT(DialogueManager)

}  // namespace dm
