#pragma once
// A hash of the level data a run loads: every file under the asset folder, by its path
// relative to the folder and its contents, in path order. A recording made over other level
// data would not play the same, so a replay compares this first.

#include <string>

namespace dm::record {

// Sixteen hex digits, or empty with `error` set when the folder cannot be read.
std::string LevelDataHash(const std::string& assetsDir, std::string& error);

}  // namespace dm::record
