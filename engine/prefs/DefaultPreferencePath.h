#pragma once
// Where the game keeps its preferences when no --prefs option is given:
//   $DREADMOOR_PREFS, when set and not empty;
//   else $XDG_CONFIG_HOME/dreadmoor/preferences.json, when that is an absolute path;
//   else $HOME/.config/dreadmoor/preferences.json (the home folder from the user database
//   when HOME is unset).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace dm {

// Looks an environment variable up; nullopt when unset. Tests pass their own table.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string&)>;

std::filesystem::path DefaultPreferencePath();
std::filesystem::path DefaultPreferencePath(const EnvironmentLookup& env);

}  // namespace dm
