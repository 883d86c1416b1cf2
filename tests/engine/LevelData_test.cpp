// Loading scenes and templates from level data: references, instances with overrides,
// background loading with progress, and loud failures on bad data.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Recorder.h"
#include "engine/world/World.h"
#include "engine/prefs/FilePreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace dm::test {
namespace {

namespace fs = std::filesystem;

// An asset folder of its own: a build list with one scene "Test" and some templates.
class LevelDataTest : public ::testing::Test {
 protected:
  // Each test works in a temporary folder named after the process and the test, so runs side by
  // side don't share files. It holds the build list, the asset list and the Row template; the
  // scene file itself is written later, by LoadScene or by the test.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dreadmoor-level-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left behind.
    fs::remove_all(dir);
    // Creates parents as well, which parameterised tests rely on: their names contain a slash and
    // so make a nested path.
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    Write("scenes.json", R"({"scenes": [{"name": "Test", "file": "scenes/Test.json"}]})");
    Write("assets.json", R"({"picture": [{"name": "face"}]})");
    // The button in Row refers to itself by name, so every use of the template also resolves a
    // reference from inside it.
    Write("templates/Row.json", R"({"name": "Row", "tag": "Row", "children": [
        {"name": "Label", "components": [{"type": "Text", "fields": {"text": "row"}}]},
        {"name": "Pick", "components": [{"type": "Button", "fields": {"onClick": [
            {"target": {"ref": "Pick"}, "component": "Button", "method": "Click"}]}}]}]})");
  }
  void TearDown() override { fs::remove_all(dir); }
  // The stream closes at the end of the statement, so the text is on disk before a load reads it.
  // An existing file is replaced.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  std::unique_ptr<World> MakeWorld() {
    WorldOptions options;
    options.assetsDir = dir.string();
    return std::make_unique<World>(std::move(options));
  }
  // Returns the load's error, empty on success. It replaces the whole world, so pointers taken
  // from the previous one are dead afterwards. A test that wants a second load in the same world
  // calls Write and LoadSceneNow itself.
  std::string LoadScene(const std::string& objects) {
    Write("scenes/Test.json", R"({"scene": "Test", "objects": )" + objects + "}");
    world = MakeWorld();
    return world->scenes().LoadSceneNow("Test");
  }
  fs::path dir;
  std::unique_ptr<World> world;
};

TEST_F(LevelDataTest, ReferencesResolveToObjectsAndComponents) {
  const std::string error = LoadScene(R"([
    {"name": "Slider", "components": [{"type": "Slider", "fields": {"value": 0.5, "maxValue": 2}}]},
    {"name": "Watcher", "id": "w", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": {"ref": "Slider"}, "component": "Slider", "method": "SetValue", "argument": 1.5}]}}]}
  ])");
  ASSERT_EQ(error, "");
  auto* button = world->FindObject("Watcher")->GetComponent<Button>();
  // Runs the action directly, without canvas or pointer. The 1.5 differs from the loaded 0.5 and
  // lies below the maximum of 2, so only a resolved reference and a passed argument can produce
  // it.
  button->Click();
  EXPECT_FLOAT_EQ(world->FindObject("Slider")->GetComponent<Slider>()->value, 1.5f);
}

TEST_F(LevelDataTest, TemplateInstancesTakeOverrides) {
  const std::string error = LoadScene(R"([
    {"template": "Row", "name": "First", "position": [1, 2, 3],
     "overrides": [{"path": "Label", "component": "Text", "fields": {"text": "first"}}]},
    {"template": "Row", "name": "Second", "overrides": [{"path": "Pick", "active": false}]}
  ])");
  ASSERT_EQ(error, "");
  SceneObject* first = world->FindObject("First");
  ASSERT_NE(first, nullptr);
  // The instance changes its name but not its tag, so the tag still comes from the template.
  EXPECT_EQ(first->tag, "Row");
  EXPECT_FLOAT_EQ(first->Position().z, 3.0f);
  EXPECT_EQ(first->FindChild("Label")->GetComponent<Text>()->text, "first");
  // Second doesn't override the label. Reading "row" here shows that First's override changed its
  // own copy and not the template.
  EXPECT_EQ(world->FindObject("Second")->FindChild("Label")->GetComponent<Text>()->text, "row");
  EXPECT_FALSE(world->FindObject("Second")->FindChild("Pick")->ActiveSelf());
}

TEST_F(LevelDataTest, InstantiateMakesACopyAtAPlace) {
  ASSERT_EQ(LoadScene("[]"), "");
  SceneObject* a = world->Instantiate("Row", {5, 0, 0}, glm::quat(1, 0, 0, 0));
  SceneObject* b = world->Instantiate("Row", {6, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // Both copies are found by the template's tag, which Instantiate was never given.
  EXPECT_EQ(world->FindObjectsWithTag("Row").size(), 2u);
  EXPECT_EQ(world->Instantiate("NoSuchTemplate", {}, glm::quat(1, 0, 0, 0)), nullptr);
  // scenes.json exists one folder up, but a template name may not climb out of the templates
  // folder. Like an unknown name, it gives null.
  EXPECT_EQ(world->Instantiate("../scenes.json", {}, glm::quat(1, 0, 0, 0)), nullptr);
}

// Each bad document names the file, the object and the field in its error, and loads nothing.
struct BadCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // The JSON array for the scene's objects, wrapped by LoadScene. Put "Good" first in each, since
  // the test looks for it to detect a partial load.
  const char* objects;
  // Each of these must occur somewhere in the error; their order doesn't matter.
  std::vector<std::string> mentions;
};

// Takes the temporary folder and LoadScene from one base and the case from the other.
class BadLevelData : public LevelDataTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadLevelData, StopsTheLoadWithAClearMessage) {
  const std::string error = LoadScene(GetParam().objects);
  ASSERT_NE(error, "");
  for (const std::string& m : GetParam().mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
  // Good is sound and comes before the bad entry, so a loader that created objects as it read them
  // would leave it behind. The search includes inactive objects so that one created but not yet
  // activated is caught too.
  EXPECT_EQ(world->FindObjectIncludingInactive("Good"), nullptr) << "half-loaded";
  EXPECT_NE(world->scenes().ActiveSceneName(), "Test");
}

// The function at the end names each run after its case, so a failure reads UnknownField and not a
// number. A new case needs only another BadCase in the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLevelData,
    ::testing::Values(
        BadCase{"UnknownType", R"([{"name": "Good"}, {"name": "Bad", "components": [{"type": "Nope"}]}])",
                {"Test.json", "'Bad'", "unknown component type"}},
        BadCase{"UnknownField",
                R"([{"name": "Good"}, {"name": "Bad", "components": [{"type": "Text", "fields": {"txet": "x"}}]}])",
                {"'Bad'", "Text", "'txet'", "unknown field"}},
        BadCase{"WrongType",
                R"([{"name": "Good"}, {"name": "Bad", "components": [{"type": "Slider", "fields": {"value": "high"}}]}])",
                {"'Bad'", "Slider", "'value'", "expected a number"}},
        BadCase{"MissingReference",
                R"([{"name": "Good"}, {"name": "Bad", "components": [{"type": "Button", "fields": {"onClick": [
                    {"target": {"ref": "Nobody"}, "component": "Text", "method": "x"}]}}]}])",
                {"'Bad'", "'onClick'", "Nobody"}},
        BadCase{"ReferenceToWrongComponent",
                R"([{"name": "Good"}, {"name": "Bad", "components": [{"type": "Button", "fields": {"onClick": [
                    {"target": {"ref": "Good"}, "component": "Slider", "method": "SetValue"}]}}]}])",
                {"'Bad'", "'onClick'"}},
        BadCase{"UnknownAsset",
                R"([{"name": "Good"}, {"name": "Bad", "components": [{"type": "Image", "fields": {"sprite": "nope"}}]}])",
                {"'Bad'", "'sprite'", "nope"}},
        BadCase{"UnknownKey", R"([{"name": "Good"}, {"name": "Bad", "colour": 1}])", {"'Bad'", "colour"}},
        BadCase{"MissingTemplate", R"([{"name": "Good"}, {"template": "Nope", "name": "Bad"}])", {"'Bad'", "Nope"}},
        BadCase{"OverrideOfMissingChild",
                R"([{"name": "Good"}, {"template": "Row", "name": "Bad", "overrides": [{"path": "Nope", "active": false}]}])",
                {"'Bad/Nope'", "no such child"}},
        BadCase{"MalformedJson", R"([{"name": "Good"},)", {"Test.json", "malformed JSON"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Objects nested `depth` deep, each the only child of the one before.
std::string NestedObjects(int depth) {
  // Opens every object first and closes them all after. A depth of 2 gives [{"name": "n0",
  // "children": [{"name": "n1", "children": []}]}].
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"name": "n)" + std::to_string(i) + R"(", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return "[" + text + "]";
}

TEST_F(LevelDataTest, DeepNestingIsRefusedBeforeItCanExhaustTheStack) {
  const std::string error = LoadScene(NestedObjects(5000));
  EXPECT_NE(error.find("Test.json: nested more than 256 levels deep"), std::string::npos) << error;
  // A deep but sane tree still loads.
  ASSERT_EQ(LoadScene(NestedObjects(100)), "");
  // The innermost object, so finding it shows the whole chain was loaded. A hundred objects are
  // about two hundred nested brackets, under the limit of 256 even counted that way.
  EXPECT_NE(world->FindObject("n99"), nullptr);
}

TEST_F(LevelDataTest, AFailedLoadKeepsTheSceneThatWasThere) {
  ASSERT_EQ(LoadScene(R"([{"name": "Keeper"}])"), "");
  // Overwrites the file behind the same scene name and loads it in the same world. LoadScene would
  // not do here, as it would throw away the world that holds Keeper.
  Write("scenes/Test.json", R"({"objects": [{"name": "Bad", "components": [{"type": "Nope"}]}]})");
  EXPECT_NE(world->scenes().LoadSceneNow("Test"), "");
  EXPECT_NE(world->FindObject("Keeper"), nullptr);
  // The file isn't looked for by name: a scene missing from scenes.json is an error as well.
  EXPECT_NE(world->scenes().LoadSceneNow("NotInTheBuildList"), "");
}

// Templates that include themselves, directly or through others, are refused by name; the
// same template twice side by side, or an instance's extra child of its own kind, is no cycle.
TEST_F(LevelDataTest, ATemplateThatIncludesItselfIsRefusedWithItsChain) {
  // Self includes itself directly, while Ping and Pong do so through each other. Pair uses Row
  // twice side by side, which a check that merely remembered every template seen would wrongly
  // refuse.
  Write("templates/Self.json", R"({"name": "Self", "children": [{"template": "Self", "name": "Inner"}]})");
  Write("templates/Ping.json", R"({"name": "Ping", "children": [{"template": "Pong", "name": "P"}]})");
  Write("templates/Pong.json", R"({"name": "Pong", "children": [{"template": "Ping", "name": "Q"}]})");
  Write("templates/Pair.json", R"({"name": "Pair", "children": [{"template": "Row"}, {"template": "Row", "name": "R2"}]})");
  ASSERT_EQ(LoadScene(R"([{"name": "Keeper"}])"), "");
  struct Case {
    const char* objects;
    const char* chain;  // empty: the scene loads
  };
  for (const Case& c : {Case{R"([{"template": "Self"}])", R"("Self" -> "Self")"},
                        Case{R"([{"template": "Ping"}])", R"("Ping" -> "Pong" -> "Ping")"},
                        Case{R"([{"template": "Pair"}, {"template": "Row", "name": "Outer", "children": [{"template": "Row"}]}])", ""}}) {
    Write("scenes/Test.json", std::string(R"({"scene": "Test", "objects": )") + c.objects + "}");
    const std::string error = world->scenes().LoadSceneNow("Test");
    if (!*c.chain) {
      EXPECT_EQ(error, "") << c.objects;
      // The load that succeeded replaced Keeper's scene, so it is set up again for any case that
      // follows.
      ASSERT_EQ(LoadScene(R"([{"name": "Keeper"}])"), "");
      continue;
    }
    // The chain starts at the template asked for and ends where a name comes round again, so the
    // author can see which link to cut.
    EXPECT_NE(error.find(std::string("includes itself: ") + c.chain), std::string::npos) << error;
    EXPECT_NE(world->FindObject("Keeper"), nullptr) << "the scene that was there stays";
  }
  // A copy made while playing is refused the same way.
  EXPECT_EQ(world->Instantiate("Pong", {}, glm::quat(1, 0, 0, 0)), nullptr);
  // Instantiate returns only null, so the reason goes to the log. The check for lines comes first
  // because back() on an empty list is undefined.
  ASSERT_FALSE(world->log().Lines().empty());
  EXPECT_NE(world->log().Lines().back().find(R"(includes itself: "Pong" -> "Ping" -> "Pong")"), std::string::npos)
      << world->log().Lines().back();
}

TEST_F(LevelDataTest, BackgroundLoadRisesToNinetyPercentThenActivates) {
  std::string objects = "[";
  // Enough objects that a low-priority load can't finish in a few frames. The comma goes before
  // every object but the first.
  for (int i = 0; i < 300; ++i) objects += std::string(i ? "," : "") + R"({"name": "o)" + std::to_string(i) + "\"}";
  ASSERT_EQ(LoadScene("[]"), "");
  Write("scenes/Test.json", R"({"objects": )" + objects + "]}");
  // Made by code, not by a scene file, and still expected to go when the new scene takes over.
  world->CreateObject("old scene object");
  world->scenes().backgroundLoadingPriority = LoadPriority::Low;
  auto load = world->scenes().LoadSceneAsync("Test");
  std::vector<float> progress;
  // The limit of 200 frames makes a load that never finishes fail the test instead of hanging it.
  for (int frame = 0; frame < 200 && !load->isDone; ++frame) {
    // Recorded before the step, so the final 1.0 is never in the list. The last entry is from just
    // before activation and may be 0.9 at most.
    progress.push_back(load->progress);
    EXPECT_NE(world->FindObject("old scene object"), nullptr) << "the old scene stays until activation";
    EXPECT_EQ(world->FindObject("o0"), nullptr) << "the new scene is not visible while loading";
    world->Step(1.0f / 60);
  }
  ASSERT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  // Shows that the work really was spread over frames; a load done in one go would pass the other
  // checks on progress.
  EXPECT_GT(progress.size(), 10u);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  EXPECT_LE(progress.back(), 0.9f);
  EXPECT_EQ(world->FindObject("old scene object"), nullptr);
  EXPECT_NE(world->FindObject("o299"), nullptr);
}

TEST_F(LevelDataTest, ABadBackgroundLoadReportsDoneWithAnError) {
  ASSERT_EQ(LoadScene(R"([{"name": "Keeper"}])"), "");
  Write("scenes/Test.json", R"({"objects": [{"name": "Bad", "components": [{"type": "Nope"}]}]})");
  auto load = world->scenes().LoadSceneAsync("Test");
  for (int i = 0; i < 5; ++i) world->Step(0.02f);
  // A failed load must still count as done, or code waiting on isDone would wait for ever. The
  // error text is what tells the two outcomes apart.
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(load->error, "");
  EXPECT_NE(world->FindObject("Keeper"), nullptr);
}

TEST_F(LevelDataTest, PreferencesWrittenInAFrameReachTheFileByItsEnd) {
  const fs::path file = dir / "prefs.json";
  {
    WorldOptions options;
    options.assetsDir = dir.string();
    options.prefs = std::make_unique<FilePreferenceStore>(file, [](const std::string&) {});
    World first(std::move(options));
    first.prefs().SetInt("Difficulty", 2);
    first.prefs().SetString("gamemode", "Massacre");
    // This one step is what gets the values written. Nothing else saves them, and `first` is still
    // alive below, so a write in its destructor could not be what `second` reads.
    first.Step(0.02f);
    // A second world on the same file sees the values while the first still runs.
    WorldOptions again;
    again.assetsDir = dir.string();
    again.prefs = std::make_unique<FilePreferenceStore>(file, [](const std::string&) {});
    World second(std::move(again));
    EXPECT_EQ(second.prefs().GetInt("Difficulty"), 2);
    EXPECT_EQ(second.prefs().GetString("gamemode"), "Massacre");
  }
}

}  // namespace
}  // namespace dm::test
