// The shared settings page and its resolution list: what the list offers, where a stored
// size lands on a smaller screen, what older files' index meant, and the page's preview,
// Back and Save.

#include <gtest/gtest.h>

#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/world/World.h"
#include "game/common/PrefKeys.h"
#include "game/frontend/ResolutionList.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/SubtitleScale.h"

namespace dm {
namespace {

using Size = ResolutionList::Size;

// Build merges the display's modes with the window's current size and sorts the result. 1000 x 700
// is no mode, so it becomes a fourth entry between 800 x 600 and 1280 x 720; 1280 x 720 already is
// one, so the list stays at three.
TEST(ResolutionList, TheDisplaysModesAndTheWindowsOwnSizeSmallestFirst) {
  Display d;
  d.displayModes = {{800, 600}, {1920, 1080}, {1280, 720}};
  d.width = 1000;
  d.height = 700;
  EXPECT_EQ(ResolutionList::Build(d), (std::vector<Size>{{800, 600}, {1000, 700}, {1280, 720}, {1920, 1080}}));
  d.width = 1280;
  d.height = 720;
  EXPECT_EQ(ResolutionList::Build(d).size(), 3u) << "the window's size is listed once";
}

// With displayModes empty, the list comes from a fixed set of sizes cut off at the desktop, and
// the desktop's own 1366 x 768 closes it. The window's 854 x 480 is in that set already and is not
// repeated.
TEST(ResolutionList, WithoutModesTheUsualSizesThatFitTheDesktop) {
  Display d;
  d.desktopSize = {1366, 768};
  d.width = 854;
  d.height = 480;
  EXPECT_EQ(ResolutionList::Build(d), (std::vector<Size>{{640, 360}, {854, 480}, {1280, 720}, {1366, 768}}));
}

TEST(ResolutionList, AStoredSizeTheScreenCannotShowFallsBackToTheNearestThatFits) {
  struct Case {
    Size wanted, desktop, expected;
  } cases[] = {
      {{1280, 720}, {1920, 1080}, {1280, 720}},  // fits: kept as it is
      {{1366, 768}, {1280, 720}, {1280, 720}},   // the cut-off window
      {{1920, 1080}, {1366, 768}, {1366, 768}},
      {{1280, 720}, {0, 0}, {1280, 720}},        // no screen to ask (headless)
      {{4000, 3000}, {600, 300}, {600, 300}},    // nothing offered fits: the screen itself
  };
  for (const Case& c : cases) {
    Display d;
    d.desktopSize = c.desktop;
    // The window's own size is one of those Build offers, so it is kept within the desktop here:
    // 600 x 300 gives a 600 x 300 window. A desktop of 0 x 0 means unknown and leaves 640 x 360.
    d.width = std::min(640, c.desktop.x > 0 ? c.desktop.x : 640);
    d.height = std::min(360, c.desktop.y > 0 ? c.desktop.y : 360);
    EXPECT_EQ(ResolutionList::FitToScreen(c.wanted, d), c.expected) << c.wanted.x << "x" << c.wanted.y;
  }
}

// Indexes 0 to 4 each stand for one fixed size, whatever the display offers now. An index outside
// that range, such as -1 or 9, gives the same 854 x 480 as index 1.
TEST(ResolutionList, AnOlderFilesIndexKeepsTheSizeItMeant) {
  struct Case {
    int index;
    Size size;
  } cases[] = {{0, {640, 360}}, {1, {854, 480}}, {2, {1280, 720}}, {3, {1600, 900}}, {4, {1920, 1080}},
               {-1, {854, 480}}, {9, {854, 480}}};
  for (const Case& c : cases) EXPECT_EQ(ResolutionList::FromLegacyIndex(c.index), c.size) << c.index;
}

class SettingsPage : public ::testing::Test {
 protected:
  // The references, slider range and mode options must be in place before the first Frame, in
  // which the panel fills its widgets from the display and the preferences. No field of view, head
  // bob or window size is stored, so the tests start from the defaults.
  SettingsPage() {
    world.display().desktopSize = {1920, 1080};
    world.display().displayModes = {{1280, 720}, {1920, 1080}};
    world.display().width = 1280;
    world.display().height = 720;
    page = &world.CreateObject("Page");
    panel = &page->AddComponent<SettingsPanel>();
    panel->resolution = Ref<Dropdown>(&Widget<Dropdown>("Resolution"));
    panel->windowMode = Ref<Dropdown>(&Widget<Dropdown>("WindowMode"));
    panel->windowMode->options = {"w", "b", "f"};
    panel->windowSize = Ref<Text>(&Widget<Text>("WindowSize"));
    panel->fieldOfView = Ref<Slider>(&Widget<Slider>("FieldOfView"));
    panel->fieldOfView->minValue = 60;
    panel->fieldOfView->maxValue = 100;
    panel->headBob = Ref<Toggle>(&Widget<Toggle>("HeadBob"));
    // Language 1 selects the English wording that the "Window: ..." checks compare against.
    world.prefs().SetInt(PrefKeys::LanguajeID, 1);
    Frame();
  }
  template <class W>
  W& Widget(const char* name) {
    return world.CreateObject(name, page).AddComponent<W>();
  }
  void Frame() { world.Step(1.0f / 60.0f); }

  World world;
  SceneObject* page = nullptr;
  SettingsPanel* panel = nullptr;
};

TEST_F(SettingsPage, ShowsTheStoredValuesAndTheWindowAsItIs) {
  EXPECT_EQ(panel->resolution->options, (std::vector<std::string>{"1280 x 720", "1920 x 1080"}));
  EXPECT_EQ(panel->resolution->value, 0);
  EXPECT_FLOAT_EQ(panel->fieldOfView->value, 60.0f);
  EXPECT_TRUE(panel->headBob->isOn);
  // The player drags the window's edge: the page follows, the new size joins the list.
  world.display().width = 1000;
  // The display is changed directly, not through the dropdown, so the page has to notice it by
  // itself in the next frame. The selected entry is looked up by value because the new size shifts
  // the positions in the list.
  world.display().height = 600;
  Frame();
  EXPECT_EQ(panel->resolution->options[static_cast<size_t>(panel->resolution->value)], "1000 x 600");
  EXPECT_EQ(panel->windowSize->text, "Window: 1000 x 600");
}

TEST_F(SettingsPage, ChangesPreviewAtOnceAndBackPutsBackWhatWasKept) {
  panel->resolution->SetValue(1);
  panel->windowMode->SetValue(1);
  panel->fieldOfView->SetValue(90.0f);
  panel->headBob->SetIsOn(false);
  Frame();
  // Mode 1 is the borderless one: fullScreen is set while exclusiveFullScreen stays false.
  EXPECT_EQ(world.display().width, 1920);
  EXPECT_TRUE(world.display().fullScreen);
  EXPECT_FALSE(world.display().exclusiveFullScreen);
  EXPECT_FLOAT_EQ(world.prefs().GetFloat(PrefKeys::FieldOfView), 90.0f);
  EXPECT_EQ(world.prefs().GetInt(PrefKeys::HeadBob), 0);
  EXPECT_EQ(panel->windowSize->text, "Window: 1920 x 1080 (borderless)");

  // No frame runs between Discard and the checks, so Discard itself must restore the display, the
  // preferences and the widgets.
  panel->Discard();
  EXPECT_EQ(world.display().width, 1280);
  EXPECT_FALSE(world.display().fullScreen);
  EXPECT_FALSE(world.prefs().HasKey(PrefKeys::FieldOfView)) << "a key that was not stored is not left behind";
  EXPECT_FALSE(world.prefs().HasKey(PrefKeys::HeadBob));
  EXPECT_FLOAT_EQ(panel->fieldOfView->value, 60.0f);
  // The preview resizes the window without storing its size; the ScreenWidth key is written by
  // Save.
  EXPECT_FALSE(world.prefs().HasKey(PrefKeys::ScreenWidth));
}

// Save makes the current values the ones that Discard returns to. The field of view goes 75,
// saved, then 100 as a preview, and Back gives 75 rather than the 60 the page opened with.
TEST_F(SettingsPage, SaveKeepsWhatThePageShowsAndALaterBackKeepsIt) {
  panel->resolution->SetValue(1);
  panel->fieldOfView->SetValue(75.0f);
  Frame();
  panel->Save();
  EXPECT_EQ(world.prefs().GetInt(PrefKeys::ScreenWidth), 1920);
  EXPECT_EQ(world.prefs().GetInt(PrefKeys::ScreenHeight), 1080);
  // The window mode was never touched, yet Save stores it too, as 0 for windowed.
  EXPECT_EQ(world.prefs().GetInt(PrefKeys::WindowMode), 0);
  panel->fieldOfView->SetValue(100.0f);
  Frame();
  panel->Discard();
  EXPECT_FLOAT_EQ(world.prefs().GetFloat(PrefKeys::FieldOfView), 75.0f);
  EXPECT_EQ(world.display().width, 1920);
}

// The values to go back to are taken again each time the page becomes active. 80 was saved, 70 was
// written while the page was off and 95 is a preview, so Discard must give 70.
TEST_F(SettingsPage, AReopenedPageKeepsWhatItShowsWhenOpened) {
  panel->fieldOfView->SetValue(80.0f);
  Frame();
  panel->Save();
  page->SetActive(false);
  Frame();
  world.prefs().SetFloat(PrefKeys::FieldOfView, 70.0f);  // another page changed it meanwhile
  page->SetActive(true);
  Frame();
  EXPECT_FLOAT_EQ(panel->fieldOfView->value, 70.0f);
  panel->fieldOfView->SetValue(95.0f);
  Frame();
  panel->Discard();
  EXPECT_FLOAT_EQ(world.prefs().GetFloat(PrefKeys::FieldOfView), 70.0f);
}

TEST(StoredWindow, AppliesAtStartFittedToTheScreen) {
  struct Case {
    const char* name;
    // Fills the preferences of a fresh world before ApplyStored reads them; no settings page
    // exists in these cases.
    std::function<void(PreferenceStore&)> stored;
    Size expected;
    bool fullScreen;
  } cases[] = {
      {"nothing stored", [](PreferenceStore&) {}, {1280, 720}, false},
      {"an older file's index", [](PreferenceStore& p) { p.SetInt(PrefKeys::Resolution, 0); }, {640, 360}, false},
      {"an older Options index past the screen",
       [](PreferenceStore& p) { p.SetInt(PrefKeys::Resolution, 4); }, {1366, 768}, false},
      {"a size and full screen",
       [](PreferenceStore& p) {
         // Index 0 alone would give 640 x 360, so the expected 854 x 480 shows which keys decide.
         p.SetInt(PrefKeys::Resolution, 0);  // the newer keys win over an old index
         p.SetInt(PrefKeys::ScreenWidth, 854);
         p.SetInt(PrefKeys::ScreenHeight, 480);
         p.SetInt(PrefKeys::WindowMode, 2);
       },
       {854, 480}, true},
  };
  for (const Case& c : cases) {
    World world;
    world.display().desktopSize = {1366, 768};
    c.stored(world.prefs());
    SettingsPanel::ApplyStored(world);
    EXPECT_EQ(Size(world.display().width, world.display().height), c.expected) << c.name;
    EXPECT_EQ(world.display().fullScreen, c.fullScreen) << c.name;
    // The one full screen case stores mode 2, which is exclusive, so both flags share an expected
    // value.
    EXPECT_EQ(world.display().exclusiveFullScreen, c.fullScreen) << c.name;
  }
}

TEST(Subtitles, TakeTheChosenSizeWithinItsRange) {
  World world;
  SceneObject& line = world.CreateObject("DialogueText");
  Text& text = line.AddComponent<Text>();
  // This size is the base that the factor multiplies. The cases run one after another on the same
  // text: 1.5 gives 30 and 2.0 then gives 40, not 60, so the factor must apply to the original 20.
  // Factors are held between 0.75 and 2, hence 15 for 0.1 and 40 for 5.0.
  text.fontSize = 20;
  line.AddComponent<SubtitleScale>();
  struct Case {
    float chosen;
    int fontSize;
  } cases[] = {{1.0f, 20}, {1.5f, 30}, {2.0f, 40}, {5.0f, 40}, {0.1f, 15}};
  for (const Case& c : cases) {
    world.prefs().SetFloat(PrefKeys::SubtitleSize, c.chosen);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(text.fontSize, c.fontSize) << c.chosen;
  }
}

}  // namespace
}  // namespace dm
