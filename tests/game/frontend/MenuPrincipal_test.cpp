// The main menu over the real "MENU" scene: the panel table, the order of its store writes,
// and the single-player nickname.

#include <gtest/gtest.h>

#include <map>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/render/Display.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Slider.h"
#include "game/common/PrefKeys.h"
#include "game/frontend/MenuPrincipal.h"
#include "game/frontend/UpdateSystem.h"

namespace dm {
namespace {

// Remembers every change made to the store, in order.
class RecordingStore : public MemoryPreferenceStore {
 public:
  // Holds the kind of change and the key, not the value. Tests compare the whole list, so an
  // extra, missing or reordered write fails them.
  std::vector<std::string> changes;
  void SetInt(std::string_view key, int32_t v) override {
    changes.push_back("set " + std::string(key));
    // Passing the call on to the base keeps the store working, so a test can read back the value
    // after checking the order.
    MemoryPreferenceStore::SetInt(key, v);
  }
  void SetFloat(std::string_view key, float v) override {
    changes.push_back("set " + std::string(key));
    MemoryPreferenceStore::SetFloat(key, v);
  }
  void SetString(std::string_view key, std::string_view v) override {
    changes.push_back("set " + std::string(key));
    MemoryPreferenceStore::SetString(key, v);
  }
  void DeleteKey(std::string_view key) override {
    changes.push_back("delete " + std::string(key));
    MemoryPreferenceStore::DeleteKey(key);
  }
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WorldOptions options;
    auto store = std::make_unique<RecordingStore>();
    // The raw pointer is taken before ownership moves into the options and on to the world. It
    // stays usable only as long as that world lives.
    prefs = store.get();
    options.prefs = std::move(store);
    world = std::make_unique<World>(std::move(options));
    ASSERT_EQ(world->scenes().LoadSceneNow("MENU"), "");
    // One frame runs before the menu is used, so that the scene's start-up work is over.
    world->Step(1.0f / 60);
    menu = world->FindComponent<MenuPrincipal>();
    ASSERT_NE(menu, nullptr);
    // Drops whatever loading and starting the scene wrote, so that each test sees only the changes
    // it causes itself.
    prefs->changes.clear();
  }
  // Hidden panels must be found too, hence the lookup that includes inactive objects. The answer
  // is the panel's own switch, whatever the state of its parents. The name must exist in the
  // scene, as the result is used without a null check.
  bool Visible(const char* panel) { return world->FindObjectIncludingInactive(panel)->ActiveSelf(); }

  RecordingStore* prefs = nullptr;
  std::unique_ptr<World> world;
  MenuPrincipal* menu = nullptr;
};

// The order is part of the table: letter i of a row belongs to panel i here, so adding or moving a
// panel means changing every row.
const char* const kPanels[] = {"menu", "play", "play2", "settings", "creditsmenu", "credits", "controls",
                               "settingsmenu", "graphicsettings", "gameplaysettings", "NoDirectoryExist"};

struct PanelRow {
  const char* operation;
  const char* shown;  // one letter per panel above: 1 shown, 0 hidden
};

// MenuTest supplies the loaded scene and the interface supplies the parameter, so plain tests can
// go on using MenuTest without one.
class MenuPanels : public MenuTest, public ::testing::WithParamInterface<PanelRow> {};

TEST_P(MenuPanels, ShowExactlyTheirRow) {
  world->FindObjectIncludingInactive("NoDirectoryExist")->SetActive(true);  // every row hides it
  // The operation is called by its name, and an empty string means that the call succeeded.
  ASSERT_EQ(world->CallMethod(*menu, GetParam().operation, {}), "");
  const std::string row = GetParam().shown;
  // For PlayMaps, "01000001000" has ones at 1 and 7, so play and settingsmenu must be shown and
  // the other nine panels hidden.
  for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(Visible(kPanels[i]), row[i] == '1') << kPanels[i];
}

// The lambda names each case after its operation, so an operation can appear only once in the
// table.
INSTANTIATE_TEST_SUITE_P(Table, MenuPanels,
                         ::testing::Values(PanelRow{"PlayMaps", "01000001000"}, PanelRow{"PlayHistory", "00100001000"},
                                           PanelRow{"Settings", "00010001000"},
                                           PanelRow{"GraphicsSettings", "00010000100"},
                                           PanelRow{"GameplaySettings", "00010000010"},
                                           PanelRow{"CreditsMenu", "00001001000"}, PanelRow{"Credits", "00000101000"},
                                           PanelRow{"Controls", "00000011000"}, PanelRow{"Atras", "10000001000"}),
                         [](const auto& info) { return std::string(info.param.operation); });

TEST_F(MenuTest, UpdateCheckLeavesTheOptionSubPanelsAlone) {
  // This leaves settings and graphicsettings shown and settingsmenu hidden. The check below must
  // hide the first and leave the other two as they are.
  menu->GraphicsSettings();
  auto* updates = menu->UpdateSystem.get();
  ASSERT_NE(updates, nullptr);
  updates->newversion = true;
  menu->UpdateCheck();
  EXPECT_FALSE(Visible("menu"));
  EXPECT_FALSE(Visible("settings"));
  EXPECT_TRUE(Visible("NoDirectoryExist"));
  EXPECT_TRUE(Visible("graphicsettings"));
  EXPECT_FALSE(Visible("settingsmenu"));
}

TEST_F(MenuTest, NewCampaignDeletesTheCheckpointThenWritesInOrder) {
  // The campaign reads its difficulty from Difficulty2, while SinglePlayer reads the Difficulty
  // slider.
  menu->Difficulty2->SetValue(1.0f);
  menu->Campaign();
  std::vector<std::string> expected;
  for (const char* key : {"CurTrigger", "Minutes", "Degress", "PlayerPosX", "PlayerPosY", "PlayerPosZ", "ZizedorPosX",
                          "ZizedorPosY", "ZizedorPosZ", "AllBatteries", "WeaponCharger"})
    expected.push_back(std::string("delete ") + key);
  // The two writes come after all the deletions, and nothing may follow them.
  expected.push_back("set Difficulty");
  expected.push_back("set WeaponType");
  EXPECT_EQ(prefs->changes, expected);
  EXPECT_EQ(prefs->GetInt(PrefKeys::Difficulty), 1);
}

TEST_F(MenuTest, SaveOptionsWritesFiveKeysInOrder) {
  menu->SaveOptions();
  EXPECT_EQ(prefs->changes, (std::vector<std::string>{"set WeaponType", "set Sensitivity", "set PPS",
                                                       "set MaxOptimization", "set QualitySettings"}));
}

TEST_F(MenuTest, DifficultyIsTheSliderTruncated) {
  // Whole numbers are switched off so that the slider can hold 1.99. Truncation stores 1 where
  // rounding would store 2.
  menu->Difficulty->wholeNumbers = false;
  menu->Difficulty->SetValue(1.99f);
  menu->SinglePlayer();
  EXPECT_EQ(prefs->GetInt(PrefKeys::Difficulty), 1);
}

TEST_F(MenuTest, SinglePlayerNicknamesRunFromOneTo59) {
  std::map<int, int> seen;
  // The number is drawn anew on each call. With 3000 even draws over 59 values, the chance of
  // missing one is negligible, so the count at the end is a dependable check.
  for (int i = 0; i < 3000; ++i) {
    menu->SinglePlayer();
    const std::string nick = world->net().NickName();
    ASSERT_EQ(nick.rfind("Pogrel ", 0), 0u) << nick;
    // "Pogrel " is seven characters long, so the number starts at index 7.
    const int number = std::stoi(nick.substr(7));
    ASSERT_GE(number, 1) << nick;
    ASSERT_LE(number, 59) << nick;
    ++seen[number];
  }
  // All numbers lie within 1 to 59, so 59 different ones mean that each value came up.
  EXPECT_EQ(seen.size(), 59u);  // both ends are reached
}

}  // namespace
}  // namespace dm
