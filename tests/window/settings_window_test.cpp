// The settings pages in a real window: the first-run panel, Options and both pause menus offer
// one list of sizes, from the display's modes and the window's own size, and each shows the
// size the window really has, also after the player resized it.

#include "WindowFixture.h"
#include "engine/net/NetClient.h"
#include "game/frontend/RoomPauseMenu.h"
#include "game/online/RoomManager.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/frontend/SettingsPanel.h"

namespace dm::test {
namespace {

class SettingsWindowTest : public WindowTest {
 protected:
  // The list and the shown size of the settings page on `page`, once it has been on screen.
  struct Shown {
    std::vector<std::string> sizes;
    std::string chosen, window;
  };
  Shown PageOn(const char* page) {
    SceneObject* o = world.FindObjectIncludingInactive(page);
    EXPECT_NE(o, nullptr) << page;
    if (!o) return {};
    for (SceneObject* p = o; p; p = p->Parent()) p->SetActive(true);
    Frame(2);
    const SettingsPanel* panel = o->GetComponent<SettingsPanel>();
    EXPECT_NE(panel, nullptr) << page;
    if (!panel || !panel->resolution || !panel->windowSize) return {};
    const Dropdown& list = *panel->resolution;
    const std::string chosen = list.value >= 0 && list.value < static_cast<int>(list.options.size())
                                   ? list.options[static_cast<size_t>(list.value)]
                                   : "";
    return {list.options, chosen, panel->windowSize->text};
  }
  std::string WindowSize() {
    int w = 0, h = 0;
    host.window().Size(w, h);
    return std::to_string(w) + " x " + std::to_string(h);
  }
};

TEST_F(SettingsWindowTest, EveryPageOffersOneListAndTheWindowsRealSize) {
  world.display().SetResolution(1000, 600, false);  // the player dragged the window's edge
  Frame(3);
  ASSERT_EQ(WindowSize(), "1000 x 600");
  ASSERT_FALSE(world.display().displayModes.empty()) << "the window asked the display for its modes";
  std::vector<Shown> pages;
  for (auto [scene, page] : {std::pair{"Language", "basicoptions"}, {"MENU", "graphicsettings"},
                             {"Wiki", "graphics"}, {"Campaña", "Graphics"}}) {
    SCOPED_TRACE(scene);
    // A map is played in a room: the offline match's own.
    if (std::string(scene) == "Wiki") {
      world.net().SetOfflineMode(true);
      world.net().CreateRoom("SinglePlayer", net::RoomOptions{});
    }
    Load(scene, 5);
    // The pause menus keep their page shut unless paused.
    if (auto* manager = world.FindComponent<RoomManager>()) manager->isPause = true;
    if (auto* pause = world.FindComponent<RoomPauseMenu>()) pause->isPause = true;
    pages.push_back(PageOn(page));
    EXPECT_EQ(pages.back().chosen, WindowSize());
    EXPECT_NE(pages.back().window.find(WindowSize()), std::string::npos) << pages.back().window;
  }
  for (const Shown& page : pages) EXPECT_EQ(page.sizes, pages.front().sizes);
  for (const glm::ivec2& mode : world.display().displayModes) {
    const std::string label = std::to_string(mode.x) + " x " + std::to_string(mode.y);
    EXPECT_NE(std::find(pages.front().sizes.begin(), pages.front().sizes.end(), label), pages.front().sizes.end())
        << label;
  }
}

}  // namespace
}  // namespace dm::test
