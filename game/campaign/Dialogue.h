#pragma once
// A conversation: subtitle lines shown one after the other. Each is authored twice, in Spanish
// and in English; whoever starts it picks the version by the player's language.

#include <string>
#include <vector>

#include "game/campaign/Record.h"

namespace dm {

struct Dialogue {
  static constexpr const char* kRecordName = "Dialogue";
  std::vector<std::string> sentences;

  static void Reflect(RecordBuilder<Dialogue>& r) { r.Field("sentences", &Dialogue::sentences); }
};

class World;

// Starts the conversation of the player's language on the scene's DialogueManager with the
// pacing `smooth`. With `smoothFirst` the pacing is set whatever the language; otherwise only
// when a language matched. Returns false only when the stored language is neither 0 nor 1
// (the starter tries again next frame).
bool StartConversation(World& world, float smooth, const Dialogue& spanish, const Dialogue& english,
                       bool smoothFirst = false);

}  // namespace dm
