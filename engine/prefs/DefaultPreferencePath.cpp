/*
 * Works out the preferences path by trying each source in turn and returning at the first usable
 * one. Variables are read through a lookup function, so the same rules run on the real environment
 * or on a supplied table; the user database is asked directly.
 */
#include "engine/prefs/DefaultPreferencePath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace dm {

namespace {

std::optional<std::string> ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

// Folds unset and empty into one case, so an empty HOME also falls through to the user database.
std::string Variable(const EnvironmentLookup& env, const std::string& name) {
  return env(name).value_or("");
}

std::string HomeFromUserDatabase() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
    return "";
  }
  return found->pw_dir;
}

}  // namespace

std::filesystem::path DefaultPreferencePath() { return DefaultPreferencePath(ProcessEnvironment); }

std::filesystem::path DefaultPreferencePath(const EnvironmentLookup& env) {
  const std::filesystem::path file = std::filesystem::path("dreadmoor") / "preferences.json";
  // Taken as the complete file path: no folder or file name is appended, and a relative path is
  // accepted.
  if (std::string own = Variable(env, "DREADMOOR_PREFS"); !own.empty()) return own;
  // The base directory convention says to ignore a relative XDG_CONFIG_HOME.
  if (std::filesystem::path xdg = Variable(env, "XDG_CONFIG_HOME"); xdg.is_absolute()) return xdg / file;
  std::string home = Variable(env, "HOME");
  if (home.empty()) home = HomeFromUserDatabase();
  // Without any home folder, the working folder is the only place left.
  if (home.empty()) return std::filesystem::path(".config") / file;
  return std::filesystem::path(home) / ".config" / file;
}

}  // namespace dm
