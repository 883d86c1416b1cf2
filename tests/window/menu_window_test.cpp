// The first-run menu in a real window: a player's clicks, made of SDL mouse events, run the
// widgets' actions, also after the window was resized; a click beside the buttons does nothing.

#include "WindowFixture.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/common/PrefKeys.h"

namespace dm::test {
namespace {

class FirstRunWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Load("Language");
  }
  void ClickOn(const char* widget) {
    const glm::vec2 at = WindowPointOf(widget);
    ASSERT_GE(at.x, 0.0f) << widget << " is laid out on its canvas";
    Click(at);
  }
};

TEST_F(FirstRunWindowTest, ClickedButtonsRunTheirActions) {
  ClickOn("BT_Accept");
  EXPECT_TRUE(world.prefs().HasKey(PrefKeys::BasicOptions)) << "the options were accepted";
  ClickOn("BT_English");
  ASSERT_TRUE(world.prefs().HasKey(PrefKeys::LanguajeID));
  EXPECT_EQ(world.prefs().GetInt(PrefKeys::LanguajeID), 1);
}

TEST_F(FirstRunWindowTest, ClicksStayOnTargetAfterTheWindowIsResized) {
  world.display().SetResolution(854, 480, false);
  Frame(3);
  int w = 0, h = 0;
  host.window().Size(w, h);
  ASSERT_EQ(w, 854);
  ClickOn("BT_Accept");
  EXPECT_TRUE(world.prefs().HasKey(PrefKeys::BasicOptions));
}

TEST_F(FirstRunWindowTest, AClickBesideTheButtonsDoesNothing) {
  Click({5, 5});
  EXPECT_FALSE(world.prefs().HasKey(PrefKeys::BasicOptions));
}

}  // namespace
}  // namespace dm::test
