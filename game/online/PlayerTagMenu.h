#pragma once
// The small menu of another player's name tag: "Mute" (or "Unmute") for everyone, and "Kick"
// for the room's master. It stands under the tag; an entry is clicked when the pointer is
// free (the pause menu) or chosen with its digit key while playing.

#include <string>
#include <vector>

#include "engine/ui/GuiCanvas.h"

namespace dm {

class Input;

class PlayerTagMenu {
 public:
  enum class Choice { None, Mute, Unmute, Kick, Close };
  struct Entry {
    Choice choice;
    std::string text;
  };

  // The entries for a player, in the player's language, each led by its digit key.
  static std::vector<Entry> Entries(bool muted, bool master, bool english);
  // Draws the entries from (x, y) down (GUI pixels, origin at the top left) and returns the
  // one clicked or keyed this frame.
  static Choice Run(GuiCanvas& gui, const Input& input, float x, float y, const std::vector<Entry>& entries,
                    float screenHeight);

  static constexpr float kWidth = 190.0f;
  static constexpr float kRowHeight = 26.0f;
};

}  // namespace dm
