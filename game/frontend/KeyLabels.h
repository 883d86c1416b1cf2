#pragma once
// How the game prints a bound key or gamepad button for a player: "E", "Left Shift", "RB".

#include <string>
#include <vector>

namespace dm::KeyLabels {

bool IsPad(const std::string& key);          // a gamepad's ("pad a")
std::string PadLabel(const std::string& key);  // "pad right shoulder" -> "RB"
std::string KeyLabel(const std::string& key);  // "left shift" -> "Left Shift", "e" -> "E"
// The first of `keys` of one kind (keyboard and mouse, or gamepad), printed; empty if none.
std::string First(const std::vector<std::string>& keys, bool pad);

}  // namespace dm::KeyLabels
