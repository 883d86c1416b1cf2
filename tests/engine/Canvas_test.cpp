// The canvas as a player uses it: layout that scales with the window, clicks, slider drags,
// dropdown lists, typing into fields and keyboard navigation, all through the virtual input.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetRect.h"

namespace dm::test {
namespace {

// Each test gets its own world with one canvas and a Target object whose Recorder counts the
// actions that reach it. A test places widgets, moves the pointer or sets a key, then steps the
// world a frame, since the canvas reacts to input inside World::Step. The raw pointers refer to
// objects the world owns, so they are good only as long as `world` is.
class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() {
    world.display().SetResolution(1280, 720, false);
    canvasObject = &world.CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
    target = &world.CreateObject("Target");
    recorder = &target->AddComponent<Recorder>();
  }

  // A widget at a fixed place: its centre at `center` in interface units.
  template <class W>
  W& Widget(const std::string& name, glm::vec2 center, glm::vec2 size = {200, 40}) {
    // The rect is added and filled in before the widget itself. Anchor {0, 0} measures the
    // position from the canvas's top left, and the pivot keeps its default, the middle: a 400-wide
    // slider at x 640 spans 440 to 840.
    SceneObject& o = world.CreateObject(name, canvasObject);
    WidgetRect& r = o.AddComponent<WidgetRect>();
    r.anchor = {0, 0};
    r.position = center;
    r.size = size;
    return o.AddComponent<W>();
  }

  // The component and method are named as text and looked up on the target, so a rename in
  // Recorder breaks these tests when they run, not when they compile.
  WidgetAction Ping() { return WidgetAction{Ref<SceneObject>(target), "Recorder", "Ping", std::nullopt}; }

  // Moves the pointer to a point in interface units, as the window backend reports it.
  void PointAt(glm::vec2 canvasPoint) {
    const Display& d = world.display();
    const float scale = CanvasScale(d.width, d.height);
    // Interface y grows downward from the top while the input's y grows upward from the bottom,
    // hence the flip. At a scale of 1 in a window 720 high, {300, 200} becomes {300, 520}.
    world.input().mousePosition = {canvasPoint.x * scale, d.height - canvasPoint.y * scale};
  }
  void Frame() { world.Step(1.0f / 60.0f); }
  // Sets the button and steps once, so each call is one frame of that state. Calling it with true
  // twice in a row is a held button, which is how the slider test drags.
  void Pointer(bool down) {
    world.input().SetKey("mouse 0", down);
    Frame();
  }
  // Press and release take a frame each, because a click needs both to be seen. The pointer stays
  // at the point afterwards.
  void ClickAt(glm::vec2 p) {
    PointAt(p);
    Pointer(true);
    Pointer(false);
  }
  // Takes two frames and leaves the key up, so that tapping the same key again counts as a new
  // press.
  void Tap(const std::string& key) {
    world.input().SetKey(key, true);
    Frame();
    world.input().SetKey(key, false);
    Frame();
  }

  World world;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  SceneObject* target = nullptr;
  Recorder* recorder = nullptr;
};

TEST_F(CanvasTest, AClickIsAPressAndAReleaseOverTheSameButton) {
  Button& play = Widget<Button>("Play", {300, 200});
  play.onClick.push_back(Ping());
  // Has no action of its own; it is only there to receive the release that started on Play.
  Widget<Button>("Other", {300, 400});

  PointAt({300, 200});
  Pointer(true);
  EXPECT_EQ(canvas->hovered.get(), &play.object());
  EXPECT_EQ(canvas->pressed.get(), &play.object());
  EXPECT_EQ(recorder->pings, 0) << "the click happens on release";
  Pointer(false);
  EXPECT_EQ(recorder->pings, 1);

  // Pressed on Play, released over Other: a player changing their mind clicks nothing.
  PointAt({300, 200});
  Pointer(true);
  PointAt({300, 400});
  Pointer(false);
  EXPECT_EQ(recorder->pings, 1);

  // A button that can't be used is not hovered either: the pointer rests right on it below, and
  // `hovered` is still null.
  play.interactable = false;
  ClickAt({300, 200});
  EXPECT_EQ(recorder->pings, 1);
  EXPECT_EQ(canvas->hovered.get(), nullptr);
}

TEST_F(CanvasTest, AButtonHearsThePointerArriveAndLeaveOnce) {
  Button& language = Widget<Button>("Language", {300, 200});
  language.onPointerEnter.push_back(Ping());
  language.onPointerExit.push_back(Ping());
  // Starts away from the button so that moving onto it is a real arrival. Enter and exit feed the
  // same counter, so 1 means entered once and 2 means entered and left.
  PointAt({600, 600});
  Frame();
  PointAt({300, 200});
  Frame();
  Frame();  // staying over it is no second arrival
  EXPECT_EQ(recorder->pings, 1);
  PointAt({600, 600});
  Frame();
  EXPECT_EQ(recorder->pings, 2);
}

TEST_F(CanvasTest, PlacesScaleWithTheWindow) {
  Button& corner = Widget<Button>("Corner", {0, 0});
  // Widget() anchors to the top left, so both values are replaced here. With anchor and pivot at
  // {1, 1} and position {0, 0}, the button's bottom right corner sits exactly on the canvas's.
  corner.object().GetComponent<WidgetRect>()->anchor = {1, 1};
  corner.object().GetComponent<WidgetRect>()->pivot = {1, 1};
  corner.onClick.push_back(Ping());
  struct Case {
    int width, height;
  };
  // One size doubles the first and one has another shape, 4:3. The pointer is set in raw window
  // pixels rather than through PointAt, so the check doesn't lean on the same scale it is testing.
  for (Case c : {Case{1280, 720}, Case{2560, 1440}, Case{640, 480}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    world.display().SetResolution(c.width, c.height, false);
    const int before = recorder->pings;
    // Five pixels in from the window's bottom right corner is on the button at any size.
    world.input().mousePosition = {static_cast<float>(c.width) - 5.0f, 5.0f};
    Pointer(true);
    Pointer(false);
    EXPECT_EQ(recorder->pings, before + 1);
  }
}

TEST_F(CanvasTest, ASliderFollowsThePointerWhileDragged) {
  Slider& slider = Widget<Slider>("Volume", {640, 300}, {400, 30});  // spans x 440..840
  slider.maxValue = 10.0f;
  slider.wholeNumbers = true;
  PointAt({540, 300});
  Pointer(true);
  EXPECT_FLOAT_EQ(slider.value, 3.0f);  // 100 of 400 is 2.5, snapped
  PointAt({840, 500});                  // dragging on away from the bar still moves it
  // The button has been down since the first press, so this is a drag. Only x counts now: 840 is
  // the bar's right end, which gives the maximum of 10.
  Pointer(true);
  EXPECT_FLOAT_EQ(slider.value, 10.0f);
  // Left of the bar's start at 440, so the value stops at the minimum instead of going negative.
  PointAt({0, 300});
  Pointer(true);
  EXPECT_FLOAT_EQ(slider.value, 0.0f);
  Pointer(false);
  PointAt({740, 300});  // hovering without pressing changes nothing
  Frame();
  EXPECT_FLOAT_EQ(slider.value, 0.0f);
}

TEST_F(CanvasTest, ADropdownOpensAndItsListTakesTheNextClick) {
  // Centred at y 100 and 40 high, the closed box spans 80 to 120, which is why its rows begin at
  // 120. The click at y 180 is the middle of the second row and of the button beneath.
  Dropdown& quality = Widget<Dropdown>("Quality", {640, 100}, {300, 40});
  quality.options = {"Low", "Medium", "High"};
  Button& under = Widget<Button>("Under", {640, 180}, {300, 40});  // under the open list's second row
  under.onClick.push_back(Ping());

  ClickAt({640, 100});
  ASSERT_EQ(canvas->openDropdown.get(), &quality);
  ClickAt({640, 180});  // option rows start at y 120: 120..160 Low, 160..200 Medium
  EXPECT_EQ(quality.value, 1);
  EXPECT_EQ(recorder->pings, 0) << "the open list covers the button under it";
  EXPECT_EQ(canvas->openDropdown.get(), nullptr);

  ClickAt({640, 100});
  ClickAt({100, 600});  // outside: closes, keeps the value
  EXPECT_EQ(canvas->openDropdown.get(), nullptr);
  EXPECT_EQ(quality.value, 1);

  // The keyboard: enter opens, down moves the highlight, enter chooses.
  canvas->selected = Ref<SceneObject>(&quality.object());
  // The highlight starts from the current value: with Medium (1) chosen, one step down reaches
  // High (2).
  Tap("return");
  Tap("down");
  Tap("return");
  EXPECT_EQ(quality.value, 2);
}

TEST_F(CanvasTest, AFieldTakesTypedTextAfterItIsClicked) {
  InputField& name = Widget<InputField>("Name", {640, 300});
  // The limit counts characters, not bytes: "Ñandú!" is six characters but eight bytes in UTF-8.
  name.characterLimit = 6;
  name.onEndEdit.push_back(Ping());
  // Text typed with no field focused is thrown away, not kept for later: "lost" doesn't turn up
  // after the click below either.
  world.input().AddText("lost");
  Frame();
  EXPECT_EQ(name.text, "") << "typing goes nowhere until the field is clicked";

  ClickAt({640, 300});
  EXPECT_EQ(canvas->focused.get(), &name.object());
  world.input().AddText("Ñandú\t!");
  Frame();
  EXPECT_EQ(name.text, "Ñandú!") << "tabs are dropped; six characters fit the limit";
  world.input().AddText("x");
  Frame();
  EXPECT_EQ(name.text, "Ñandú!");
  // The two taps take off "!" and then "ú", which is two bytes long.
  Tap("backspace");
  Tap("backspace");
  EXPECT_EQ(name.text, "Ñand") << "backspace removes a whole character, not a byte";
  // Enter ends the edit: the end-edit action runs once and the field gives up the focus.
  Tap("return");
  EXPECT_EQ(recorder->pings, 1);
  EXPECT_EQ(canvas->focused.get(), nullptr);
}

TEST_F(CanvasTest, UpAndDownChooseAButtonAndEnterUsesIt) {
  Widget<Button>("First", {640, 100});
  Button& second = Widget<Button>("Second", {640, 200});
  second.onClick.push_back(Ping());
  // Nothing is selected at first, so the first tap picks First and the second moves on to Second.
  Tap("down");
  Tap("down");
  EXPECT_EQ(canvas->selected.get(), &second.object());
  Tap("return");
  EXPECT_EQ(recorder->pings, 1);
  Tap("down");  // wraps round to the first
  // Going up from the first button wraps to the last, the mirror of the step before.
  Tap("up");
  EXPECT_EQ(canvas->selected.get(), &second.object());
}

TEST_F(CanvasTest, WhileTheMouseLooksTheArrowsAndSpaceAreThePlayers) {
  Button& button = Widget<Button>("Resume", {640, 100});
  button.onClick.push_back(Ping());
  Tap("down");
  ASSERT_EQ(canvas->selected.get(), &button.object());
  // Locking the cursor stands for play. From here the canvas must drop its selection and leave
  // both keys alone, or a jump would also press Resume.
  world.display().cursorLock = CursorLock::Locked;
  Tap("down");
  Tap("space");
  EXPECT_EQ(canvas->selected.get(), nullptr) << "no focus highlight around the HUD during play";
  EXPECT_EQ(recorder->pings, 0);
  // Navigation starts afresh once the cursor is free, so one tap down selects the only button
  // again.
  world.display().cursorLock = CursorLock::None;
  Tap("down");
  EXPECT_EQ(canvas->selected.get(), &button.object());
}

TEST_F(CanvasTest, AClickPressedAndReleasedWithinOneFrameStillClicks) {
  Button& play = Widget<Button>("Play", {300, 200});
  play.onClick.push_back(Ping());
  PointAt({300, 200});
  world.input().SetKey("mouse 0", true);
  world.input().SetKey("mouse 0", false);
  // The input spreads the two changes over two frames, down in the first and up in the second, so
  // the click is complete only after both calls.
  Frame();
  Frame();
  EXPECT_EQ(recorder->pings, 1);
}

TEST(CanvasLayoutTest, FlowingWidgetsStackInColumnsThatWrap) {
  World world;
  SceneObject& root = world.CreateObject("Canvas");
  SceneObject& panel = world.CreateObject("Panel", &root);  // a panel fills the canvas
  // These have no WidgetRect, so their places come from the flow layout rather than from fixed
  // positions.
  for (int i = 0; i < 20; ++i) world.CreateObject("B" + std::to_string(i), &panel).AddComponent<Button>();
  const std::vector<UiNode> nodes = LayoutCanvas(root, {1280, 720});
  // The panel plus its twenty buttons; the root itself is not listed. A parent comes before its
  // children, so the buttons are nodes 1 to 20.
  ASSERT_EQ(nodes.size(), 21u);
  EXPECT_EQ(nodes[0].object, &panel);
  float lowest = 0.0f;
  for (size_t i = 1; i < nodes.size(); ++i) {
    const UiRect& r = nodes[i].rect;
    EXPECT_GE(r.min.y, 0.0f);
    lowest = std::max(lowest, r.Max().y);
    for (size_t j = 1; j < i; ++j) {
      const UiRect& o = nodes[j].rect;
      // The comparisons are strict, so buttons that only share an edge don't count as overlapping.
      const bool overlap = r.min.x < o.Max().x && o.min.x < r.Max().x && r.min.y < o.Max().y && o.min.y < r.Max().y;
      EXPECT_FALSE(overlap) << i << " overlaps " << j;
    }
  }
  EXPECT_LE(lowest, 720.0f) << "twenty buttons wrap into a second column instead of leaving the screen";
}

}  // namespace
}  // namespace dm::test
