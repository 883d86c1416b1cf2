// The virtual input's frame states as a player's hands produce them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

namespace dm::test {
namespace {

// Changes made between frames take effect at BeginFrame. A release that arrives in the same gap as
// its press is held back one frame, so the three frames read down, up and nothing. Without that, a
// tap shorter than a frame would be lost. Keys and named buttons follow the same rule.
TEST(InputFrames, APressReleasedBeforeTheFrameReadsItIsDownThenUp) {
  Input input;
  input.SetKey("space", true);
  input.SetKey("space", false);
  input.SetButton("Jump", true);
  input.SetButton("Jump", false);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown("space"));
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp("space"));
  EXPECT_FALSE(input.GetKey("space"));
  EXPECT_TRUE(input.GetButtonUp("Jump"));
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyUp("space"));
}

TEST(InputFrames, AHeldKeyStaysHeldAndLosingTheFocusForgetsAQuickPress) {
  Input input;
  input.SetKey("w", true);
  input.BeginFrame();
  // The second frame is the point: "down" is true only in the first frame of a press, while GetKey
  // stays true as long as the key is held.
  input.BeginFrame();
  EXPECT_TRUE(input.GetKey("w"));
  EXPECT_FALSE(input.GetKeyDown("w"));
  input.SetKey("e", true);
  input.SetKey("e", false);
  // Drops both the held "w" and the "e" press still waiting for a frame, so neither reaches the
  // game afterwards.
  input.ReleaseAll();
  input.BeginFrame();
  EXPECT_FALSE(input.GetKey("w"));
  EXPECT_FALSE(input.GetKey("e"));
}

// The player's bindings over the shipped map, kept in a file of their own.
class Bindings : public ::testing::Test {
 protected:
  Bindings() {
    dir = std::filesystem::temp_directory_path() /
          ("dm-bindings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    Write("shipped.json", R"({"buttons": {"Jump": ["space"], "Fire1": ["mouse 0", "left ctrl"]},
                             "axes": {"Horizontal": {"negative": ["a", "left"], "positive": ["d"]},
                                      "Mouse X": {"mouse": "x", "scale": 0.1}}})");
    // EXPECT, not ASSERT: the fatal checks return from the function and can't be used in a
    // constructor.
    EXPECT_EQ(input.LoadMap((dir / "shipped.json").string()), "");
  }
  ~Bindings() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // anything loads it.
  void Write(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }
  // The config folder is not made by this fixture; saving has to create it.
  std::string Controls() const { return (dir / "config" / "input.json").string(); }
  // Tells whether the key drives the button, through a whole press. The key is up again on return,
  // so calls don't affect each other.
  bool Pressed(const char* key, const char* button) {
    input.SetKey(key, true);
    input.BeginFrame();
    const bool held = input.GetButton(button);
    input.SetKey(key, false);
    input.BeginFrame();
    return held;
  }

  std::filesystem::path dir;
  Input input;
};

TEST_F(Bindings, ARebindingIsKeptAndTheNextRunStartsWithIt) {
  // A missing file is not an error. The call also fixes where SaveOverrides, which takes no path,
  // will write.
  EXPECT_EQ(input.LoadOverrides(Controls()), "") << "no file yet: the shipped map";
  input.BindButton("Jump", {"j"});
  // False picks the negative side. The new list replaces the old one whole: "q" takes the place of
  // "a", and "left" has to be named again to stay.
  input.BindAxis("Horizontal", false, {"q", "left"});
  ASSERT_EQ(input.SaveOverrides(), "");
  // Only what differs is written; the shipped file is left alone.
  std::ifstream saved(Controls());
  const nlohmann::json j = nlohmann::json::parse(saved);
  // Fire1 was never rebound, so it is not in the file.
  EXPECT_EQ(j["buttons"], nlohmann::json({{"Jump", {"j"}}}));
  EXPECT_EQ(j["axes"].size(), 1u);

  // A second Input stands in for the next run: it loads the shipped map first and then the
  // player's file over it.
  Input next;
  ASSERT_EQ(next.LoadMap((dir / "shipped.json").string()), "");
  ASSERT_EQ(next.LoadOverrides(Controls()), "");
  EXPECT_EQ(next.ButtonKeys("Jump"), std::vector<std::string>{"j"});
  EXPECT_EQ(next.ButtonKeys("Fire1"), (std::vector<std::string>{"mouse 0", "left ctrl"}));
  next.SetKey("q", true);
  next.BeginFrame();
  EXPECT_FLOAT_EQ(next.GetAxis("Horizontal"), -1.0f);
  next.ResetBindings();
  EXPECT_EQ(next.ButtonKeys("Jump"), std::vector<std::string>{"space"});
}

TEST_F(Bindings, AnUnreadableFileLeavesTheShippedMapAndSaysWhy) {
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"broken JSON", "{\"buttons\": "},
      {"no buttons", "[1, 2]"},
      {"a bad axis", R"({"buttons": {"Jump": ["j"]}, "axes": {"Horizontal": 3}})"},
  };
  for (const Case& c : cases) {
    Write("bad.json", c.text);
    Input fresh;
    ASSERT_EQ(fresh.LoadMap((dir / "shipped.json").string()), "");
    // The file is taken whole or not at all. In the last case Jump's binding is valid, but the bad
    // axis beside it means "j" is not applied either.
    EXPECT_NE(fresh.LoadOverrides((dir / "bad.json").string()), "") << c.what;
    EXPECT_EQ(fresh.ButtonKeys("Jump"), std::vector<std::string>{"space"}) << c.what;
  }
}

TEST_F(Bindings, AControlTheShippedMapLacksIsNotInventedAndTheMouseAxesStay) {
  Write("old.json", R"({"buttons": {"Dance": ["x"], "Jump": ["k"]},
                       "axes": {"Mouse X": {"negative": ["z"], "positive": ["c"]}}})");
  // Entries that don't fit are skipped without an error, so an old file still delivers what it
  // can: Jump moves to "k", Dance is dropped, and Mouse X remains a mouse axis with no keys.
  ASSERT_EQ(input.LoadOverrides((dir / "old.json").string()), "");
  EXPECT_FALSE(input.HasButton("Dance"));
  EXPECT_TRUE(Pressed("k", "Jump"));
  EXPECT_EQ(input.KeyAxisNames(), std::vector<std::string>{"Horizontal"});
  EXPECT_TRUE(input.AxisKeys("Mouse X", true).empty());
}

}  // namespace
}  // namespace dm::test
