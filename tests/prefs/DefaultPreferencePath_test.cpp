/*
 * Checks the order in which sources for the preference path are tried: the program's own variable,
 * an absolute config home, the home folder, and a fallback when no variable is set. The
 * environment is passed in as a lookup function, so the process's real variables are left alone.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/prefs/DefaultPreferencePath.h"

namespace dm {
namespace {

struct PathCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::string expected;
};

TEST(DefaultPreferencePath, FollowsTheEnvironment) {
  const std::vector<PathCase> cases = {
      {"own variable wins",
       {{"DREADMOOR_PREFS", "/tmp/p.json"}, {"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/ana"}},
       "/tmp/p.json"},
      {"empty own variable is unset",
       {{"DREADMOOR_PREFS", ""}, {"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/ana"}},
       "/xdg/dreadmoor/preferences.json"},
      {"relative config home is ignored",
       {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/ana"}},
       "/home/ana/.config/dreadmoor/preferences.json"},
      {"home only", {{"HOME", "/home/ana"}}, "/home/ana/.config/dreadmoor/preferences.json"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An unset variable gives nullopt but an empty one gives "", which the second case needs.
    auto env = [&c](const std::string& name) -> std::optional<std::string> {
      auto it = c.environment.find(name);
      if (it == c.environment.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(DefaultPreferencePath(env), std::filesystem::path(c.expected));
  }
}

TEST(DefaultPreferencePath, WithoutHomeUsesTheUserDatabase) {
  // The fallback depends on the account running the test, so only the path's shape is checked.
  const auto path = DefaultPreferencePath([](const std::string&) { return std::optional<std::string>(); });
  EXPECT_TRUE(path.is_absolute()) << path;
  EXPECT_EQ(path.parent_path().parent_path().filename(), ".config");
}

}  // namespace
}  // namespace dm
