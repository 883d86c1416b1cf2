/*
 * Turns the input system's key names into text for the player. The "pad " prefix alone separates
 * gamepad buttons from keyboard and mouse keys, and First uses it to choose which of the two label
 * functions applies.
 */
#include "game/frontend/KeyLabels.h"

#include <cctype>
#include <map>

namespace dm::KeyLabels {

// Searching backwards from position 0 can match only at the start, so "page up" is not a pad key.
bool IsPad(const std::string& key) { return key.rfind("pad ", 0) == 0; }

std::string PadLabel(const std::string& key) {
  static const std::map<std::string, std::string> kLabels = {
      {"pad a", "A"}, {"pad b", "B"}, {"pad x", "X"}, {"pad y", "Y"}, {"pad back", "Back"}, {"pad start", "Start"},
      {"pad left shoulder", "LB"}, {"pad right shoulder", "RB"}, {"pad left trigger", "LT"},
      {"pad right trigger", "RT"}, {"pad left stick", "L3"}, {"pad right stick", "R3"}, {"pad up", "D-pad up"},
      {"pad down", "D-pad down"}, {"pad left", "D-pad left"}, {"pad right", "D-pad right"}};
  auto it = kLabels.find(key);
  // A button missing from the table is printed under its raw name.
  return it == kLabels.end() ? key : it->second;
}

std::string KeyLabel(const std::string& key) {
  std::string out = key;
  bool wordStart = true;
  for (char& c : out) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    if (wordStart) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    wordStart = c == ' ';
  }
  return out;
}

std::string First(const std::vector<std::string>& keys, bool pad) {
  for (const std::string& k : keys)
    if (IsPad(k) == pad) return pad ? PadLabel(k) : KeyLabel(k);
  return {};
}

}  // namespace dm::KeyLabels
