// The layers of the code hold: every #include of engine/, game/, apps/, autoplay/, server/ and
// protocol/ points down the layers written in layers.txt beside this file.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "LayerCheck.h"

namespace dm::layers {
namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += "  " + l + "\n";
  return text;
}

// A rule that fails to parse fails the test but does not stop it; the rules that could be read are
// still returned.
Rules Parse(const std::string& text) {
  std::vector<std::string> errors;
  Rules rules = ParseRules(text, errors);
  EXPECT_TRUE(errors.empty()) << Join(errors);
  return rules;
}

// The platform lines show a wide permission narrowed by a never rule: engine opens the whole tree,
// World.h included, and the never line takes that one header back for the gl subfolder. The known
// line names a file that the table of cases below does not use.
const char* const kFixtureRules = R"(
layer engine/core:                       # the floor
layer engine/scene: engine/core cpp:engine/world/World.h
layer engine/world: engine/core engine/scene
layer engine/platform: engine
never engine/platform/gl: engine/world/World.h
layer game/common: engine
layer game/player: engine game/common
known game/common/Old.cpp -> game/player/Health.h
)";

// Each row is checked alone, as a tree of one file with one include. For engine/scene/A.h the cpp:
// entry is passed over because the file is a header, so World.h is refused, while A.cpp in the
// same folder may include it.
TEST(LayerCheck, ReportsEveryArrowThatPointsUpOrIsForbidden) {
  const Rules rules = Parse(kFixtureRules);
  struct Case {
    const char* file;
    const char* header;
    const char* fault;  // empty: allowed
  } cases[] = {
      {"engine/scene/A.cpp", "engine/core/Log.h", ""},
      {"engine/scene/A.cpp", "engine/scene/B.h", ""},                 // its own layer
      {"engine/scene/A.cpp", "engine/world/World.h", ""},             // from a source
      {"engine/scene/A.h", "engine/world/World.h", "not below engine/scene"},
      {"engine/core/Value.cpp", "engine/scene/B.h", "not below engine/core"},
      {"engine/world/World.h", "game/common/Prefs.h", "not below engine/world"},
      {"engine/platform/gl/Pass.cpp", "engine/world/World.h", "never from engine/platform/gl"},
      {"engine/platform/gl/Pass.cpp", "engine/scene/B.h", ""},
      {"game/common/A.cpp", "game/player/Health.h", "not below game/common"},
      {"game/player/A.cpp", "game/common/Prefs.h", ""},
      {"game/player/A.cpp", "glm/vec3.hpp", ""},                      // not ours
      {"tools/A.cpp", "engine/core/Log.h", "in no layer of the rules"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = Check(rules, {{c.file, {c.header}}});
    std::vector<std::string> expected;
    // A file outside the layers is reported without a header, so its message has another form than
    // a forbidden include.
    if (std::string(c.fault).starts_with("in no"))
      expected.push_back(std::string(c.file) + ": " + c.fault);
    else if (*c.fault)
      expected.push_back(std::string(c.file) + " includes " + c.header + ": " + c.fault);
    // No row contains Old.cpp, so the fixture's known exception is stale in each check. Check
    // appends stale entries after the faults of the files, hence its place at the end.
    expected.push_back("known game/common/Old.cpp -> game/player/Health.h: holds no more; remove it from the rules");
    EXPECT_EQ(faults, expected) << c.file << " -> " << c.header;
  }
}

// The empty result shows two things: the include is not reported, and the exception is not called
// stale.
TEST(LayerCheck, AKnownExceptionIsToleratedUntilItIsGone) {
  const Rules rules = Parse(kFixtureRules);
  EXPECT_TRUE(Check(rules, {{"game/common/Old.cpp", {"game/player/Health.h"}}}).empty());
}

// A single file may include a header its folder may not; the allowance goes once it is unused.
TEST(LayerCheck, AnAllowanceCoversOneFileAndMustBeUsed) {
  const Rules rules = Parse(R"(
layer engine/core:
layer engine/scene: engine/core
layer engine/world: engine/core engine/scene
allow engine/scene/Loader.cpp: engine/world/World.h
)");
  EXPECT_TRUE(Check(rules, {{"engine/scene/Loader.cpp", {"engine/world/World.h"}}}).empty());
  // The same header from a neighbour in the same folder is still a fault, and the allowance, used
  // by Loader.cpp, adds no second line.
  EXPECT_EQ(Check(rules, {{"engine/scene/Loader.cpp", {"engine/world/World.h"}},
                          {"engine/scene/Other.cpp", {"engine/world/World.h"}}}),
            (std::vector<std::string>{"engine/scene/Other.cpp includes engine/world/World.h: not below engine/scene"}));
  // The layer already permits engine/core, so this include does not use up the allowance.
  EXPECT_EQ(Check(rules, {{"engine/scene/Loader.cpp", {"engine/core/Log.h"}}}),
            (std::vector<std::string>{
                "allow engine/scene/Loader.cpp: engine/world/World.h: not needed; remove it from the rules"}));
}

TEST(LayerCheck, AnUnreadableRuleNamesItsLine) {
  std::vector<std::string> errors;
  // The second line lacks the colon after its folder. ParseRules is called directly because the
  // Parse helper would count the error as a failure.
  ParseRules("layer engine/core:\nlayer engine/scene engine/core\n", errors);
  // Has to stop the test on a mismatch, since the next line reads the first element.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "line 2: cannot read \"layer engine/scene engine/core\"");
}

TEST(LayerCheck, TheSourceTreeKeepsItsLayers) {
  std::ifstream in(DREADMOOR_SOURCE_DIR "/tests/layers/layers.txt");
  ASSERT_TRUE(in) << "cannot open tests/layers/layers.txt";
  std::stringstream text;
  text << in.rdbuf();
  const Rules rules = Parse(text.str());
  // The folders to scan come from the rules themselves, so a top folder that no layer names is not
  // looked at.
  const IncludeMap includes = ReadIncludes(DREADMOOR_SOURCE_DIR, Roots(rules));
  // ReadIncludes passes over missing folders without an error, so a wrong source path would give
  // an empty map with no forbidden include in it. The lower bound turns that into a failure.
  ASSERT_GT(includes.size(), 100u) << "the source tree was not found";
  const std::vector<std::string> faults = Check(rules, includes);
  EXPECT_TRUE(faults.empty()) << "includes that break the layers of tests/layers/layers.txt:\n"
                              << Join(faults);
}

}  // namespace
}  // namespace dm::layers
