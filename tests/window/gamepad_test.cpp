// A gamepad as a player uses one, through SDL's own virtual joystick standing in for the
// hardware: plugged in while the game runs, its buttons, triggers and sticks drive the game's
// controls, the d-pad and A work the menu, and pulling it out lets go of everything.

#include <SDL.h>

#include "WindowFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace dm::test {
namespace {

class Gamepad : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    Frame(2);  // the "added" event opens it
  }
  void TearDown() override {
    if (stick) SDL_JoystickClose(stick);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    Frame(1);
  }
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    Frame(1);
  }
  void Axis(SDL_GameControllerAxis a, float value) {
    SDL_JoystickSetVirtualAxis(stick, a, static_cast<Sint16>(value * 32767));
    Frame(1);
  }

  // A virtual joystick's trigger spans the whole axis; SDL reads its lower end as released.
  void Trigger(SDL_GameControllerAxis a, float pulled) { Axis(a, pulled * 2.0f - 1.0f); }

  int index = -1;
  SDL_Joystick* stick = nullptr;
};

TEST_F(Gamepad, ItsButtonsTriggersAndSticksDriveTheControls) {
  ASSERT_EQ(host.gamepads().Count(), 1);
  Input& input = world.input();
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  Frame(1);
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  EXPECT_EQ(input.LastDevice(), InputDevice::Gamepad);
  Button(SDL_CONTROLLER_BUTTON_A, false);
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
  EXPECT_TRUE(input.GetButton("Fire1"));
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.2f);
  EXPECT_FALSE(input.GetButton("Fire1")) << "a trigger barely touched does not fire";
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);  // pushed away from the player
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, -1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Look X"), -1.0f);
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.1f);
  EXPECT_FLOAT_EQ(input.GetAxis("Look X"), 0.0f) << "a stick resting off centre reads nothing";

  // Pulled out while held: everything is let go.
  SDL_JoystickClose(stick);
  stick = nullptr;
  SDL_JoystickDetachVirtual(index);
  index = -1;
  Frame(2);
  EXPECT_EQ(host.gamepads().Count(), 0);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST_F(Gamepad, TheDpadAndAWorkTheMenuAndBGoesBack) {
  Load("MENU");
  Canvas* canvas = nullptr;
  for (Component* c : world.FindComponents(Canvas::StaticType())) canvas = static_cast<Canvas*>(c);
  ASSERT_NE(canvas, nullptr);
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  ASSERT_NE(canvas->selected.get(), nullptr);
  EXPECT_EQ(canvas->selected->name, "BT_SinglePlayer");
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Button(SDL_CONTROLLER_BUTTON_A, false);
  Frame(1);
  EXPECT_TRUE(world.FindObjectIncludingInactive("play")->ActiveSelf());
  Button(SDL_CONTROLLER_BUTTON_B, true);
  Button(SDL_CONTROLLER_BUTTON_B, false);
  Frame(1);
  EXPECT_TRUE(world.FindObjectIncludingInactive("menu")->ActiveSelf()) << "B presses the page's Back";
}

}  // namespace
}  // namespace dm::test
