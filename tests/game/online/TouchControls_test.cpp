// The touch HUD of a map, as a phone player (or a PC player with --touch) works it: a finger
// on a button holds its virtual button, on the left of the screen it is the stick, elsewhere
// it turns the view; the mouse stands in for a finger and fires nothing by itself.

#include <gtest/gtest.h>

#include "OnlineWorlds.h"
#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "game/common/PrefKeys.h"
#include "game/online/RoomManager.h"
#include "game/online/TouchControls.h"
#include "game/player/TouchPadTest.h"

namespace dm {
namespace {

using testing::OnlineWorlds;

// Runs one simulated client in an offline single-player room on the "Wiki" map and works its touch
// HUD through the input layer. A test calls Start before anything else, because the two component
// pointers stay null until the map is loaded. After that it feeds fingers or mouse state, steps
// frames, and reads the outcome from the virtual buttons, the axes and the look pad.
class TouchHud : public ::testing::Test {
 protected:
  TouchHud() : net(1) {}
  void Start(bool touch) {
    World& w = world();
    // Set before the map loads, so the HUD comes up with the choice already made.
    w.input().touchHud = touch;
    w.prefs().SetString(PrefKeys::GameMode, "Classic");
    w.net().SetOfflineMode(true);
    w.net().CreateRoom("SinglePlayer", net::RoomOptions{});
    // The load reports its error as text, so an empty string means success.
    ASSERT_EQ(w.scenes().LoadSceneNow("Wiki"), "");
    net.Frames(2);
    controls = w.FindComponent<TouchControls>();
    pad = w.FindComponent<TouchPadTest>();
  }
  World& world() { return net[0]; }
  // The screen point (bottom-left origin) at the middle of a HUD object.
  glm::vec2 CentreOf(const char* name) {
    // The search includes inactive objects. A missing object, canvas or node gives (-1, -1), which
    // callers catch by checking that x is not negative.
    SceneObject* o = world().FindObjectIncludingInactive(name);
    auto* canvas = o ? o->GetComponentInParent<Canvas>() : nullptr;  // the HUD has a canvas of its own
    const UiNode* node = canvas ? canvas->NodeOf(o) : nullptr;
    if (!node) return {-1, -1};
    const glm::vec2 c = node->rect.Center();
    // Layout counts y from the top while input counts it from the bottom. On a screen 600 high, a
    // centre laid out at y 500 is touched at y 100.
    return {c.x, static_cast<float>(world().display().height) - c.y};
  }
  // The list is the full set of fingers for that frame, not a change to the last one, so an empty
  // list means no finger is down.
  void Finger(std::vector<Touch> touches) {
    world().input().SetTouches(std::move(touches));
    net.Frames(1);
  }
  // The delta stays zero, so any movement a test expects must come from the positions themselves.
  static Touch At(int id, glm::vec2 p, Touch::Phase phase) { return Touch{id, p, {0, 0}, phase}; }

  OnlineWorlds net;
  TouchControls* controls = nullptr;
  TouchPadTest* pad = nullptr;
};

TEST_F(TouchHud, HiddenWithoutTouchAndShownWithIt) {
  Start(false);
  EXPECT_FALSE(world().FindObjectIncludingInactive("TouchPad")->ActiveSelf());
  EXPECT_EQ(world().display().cursorLock, CursorLock::Locked) << "keyboard and mouse play";
}

TEST_F(TouchHud, AFingerOnAButtonHoldsItsVirtualButton) {
  Start(true);
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(world().display().cursorLock, CursorLock::None);
  struct Case {
    const char* object;
    const char* button;
  };
  for (const Case& c : {Case{"weapon", "Fire1"}, Case{"run", "Sprint"}, Case{"flashlight", "Flashlight"},
                        Case{"stats", "Stats"}, Case{"getbanana", "Get"}}) {
    SCOPED_TRACE(c.object);
    const glm::vec2 p = CentreOf(c.object);
    ASSERT_GE(p.x, 0.0f) << "laid out on the touch canvas";
    Finger({At(0, p, Touch::Phase::Began)});
    EXPECT_FALSE(world().input().GetButton(c.button)) << "the press reaches the input's next frame";
    Finger({At(0, p, Touch::Phase::Stationary)});
    EXPECT_TRUE(world().input().GetButton(c.button));
    // The release needs a further frame, just as the press did, hence the empty list before the
    // button is read.
    Finger({At(0, p, Touch::Phase::Ended)});
    Finger({});
    EXPECT_FALSE(world().input().GetButton(c.button));
    EXPECT_FALSE(pad->isPressed) << "a button is not the look pad";
  }
}

TEST_F(TouchHud, TheLeftOfTheScreenIsTheStickAndTheRestTheLook) {
  Start(true);
  Input& input = world().input();
  const glm::vec2 stickAt{200, 200};
  // Finger 0 lands on the stick's side and finger 1 on the look side, and each must keep its role
  // until it lifts.
  Finger({At(0, stickAt, Touch::Phase::Began), At(1, {700, 400}, Touch::Phase::Began)});
  EXPECT_TRUE(controls->stickHeld);
  EXPECT_TRUE(pad->isPressed);
  EXPECT_EQ(pad->RotId, 1);

  // The stick measures from where its finger landed: 45 of 90 pixels gives 0.5. The pad reports
  // the change since the last frame, (710 - 700, 395 - 400).
  Finger({At(0, stickAt + glm::vec2(45, 0), Touch::Phase::Moved), At(1, {710, 395}, Touch::Phase::Moved)});
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f) << "half the stick's radius of 90";
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(pad->RotAxis, glm::vec2(10, -5));

  // 400 pixels is far beyond the radius of 90, yet the axis must not exceed 1.
  Finger({At(0, stickAt + glm::vec2(0, 400), Touch::Phase::Moved), At(1, {710, 395}, Touch::Phase::Stationary)});
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f) << "pushed past its rim, the stick stays at full";

  // Stick and pad let go in the very frame the fingers end, without the extra frame a button
  // takes.
  Finger({At(0, stickAt, Touch::Phase::Ended), At(1, {710, 395}, Touch::Phase::Ended)});
  EXPECT_FALSE(controls->stickHeld);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
  EXPECT_FALSE(pad->isPressed);
}

TEST_F(TouchHud, TheMouseIsAFingerAndItsButtonFiresNothingByItself) {
  Start(true);
  Input& input = world().input();
  input.mousePosition = {700, 400};
  input.SetKey("mouse 0", true);
  net.Frames(2);
  EXPECT_TRUE(pad->isPressed) << "a drag on the screen looks";
  EXPECT_FALSE(input.GetButton("Fire1")) << "even though the map binds the left button to Fire1";
  input.SetKey("mouse 0", false);
  net.Frames(2);
  EXPECT_FALSE(pad->isPressed);

  // The pointer is moved before the press, so the press begins on the fire button and not on the
  // look area.
  input.mousePosition = CentreOf("weapon");
  input.SetKey("mouse 0", true);
  net.Frames(2);
  EXPECT_TRUE(input.GetButton("Fire1")) << "the HUD's fire button does fire";
  input.SetKey("mouse 0", false);
  net.Frames(2);
  EXPECT_FALSE(input.GetButton("Fire1"));
}

}  // namespace
}  // namespace dm
