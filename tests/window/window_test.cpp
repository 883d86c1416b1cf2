// The window and the input devices: what a player does with the keyboard, the mouse and the
// window reaches the game's virtual input and display state, and what the game asks of the
// window (resolution, full screen, cursor lock) happens.

#include <filesystem>

#include <stb_image.h>

#include "WindowFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"

namespace dm::test {
namespace {

// Hand-built SDL events are pushed into the fixture's window host, one or more frames are run, and
// the world's Input and Display are compared with what the events should have produced. Other
// tests go the opposite way: they set a wish on the Display, run a frame and ask SDL whether the
// window followed. Pushed events and changed wishes are checked after a following Frame call, so
// the order is push or set, run, then check. The helpers zero the whole event first, leaving
// fields they don't set, such as window ids and timestamps, at 0.
SDL_Event KeyEvent(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

// The default position serves tests that care about the button alone.
SDL_Event MouseButtonEvent(Uint8 button, bool down, int x = 10, int y = 10) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Coordinates follow SDL, with y growing downward, so a negative dy means the mouse moved up.
SDL_Event MotionEvent(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

// SDL reports window changes under one event type and tells them apart by this subtype.
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Down, motion and up share the tfinger layout, so the caller picks the type. Positions are
// fractions of the window from 0 to 1, measured from the top left.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST_F(WindowTest, OpensAnOpenGl33CoreContextAndCapturesTheFrame) {
  int major = 0, minor = 0, profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  // Folding the version into one number orders it across major versions: 3.3 gives 33 and passes,
  // 4.1 gives 41 and passes, 3.2 gives 32 and fails.
  EXPECT_GE(major * 10 + minor, 33);
  EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
  EXPECT_STREQ(SDL_GetWindowTitle(host.window().handle()), "Dreadmoor");
  Frame(3);

  int w = 0, h = 0, dw = 0, dh = 0;
  // The drawable size is in pixels and can exceed the window size on high-density screens, so the
  // capture is measured against it.
  host.window().DrawableSize(dw, dh);
  const std::vector<uint8_t> pixels = Pixels(w, h);
  EXPECT_EQ(w, dw);
  EXPECT_EQ(h, dh);
  EXPECT_EQ(pixels.size(), static_cast<size_t>(w) * static_cast<size_t>(h) * 4);

  const std::string file = (std::filesystem::temp_directory_path() / "dreadmoor-window-test.png").string();
  ASSERT_EQ(host.Screenshot(world, file), "");
  int pw = 0, ph = 0, channels = 0;
  // Asking for four channels makes png[3] the first pixel's alpha, whatever channel count the file
  // has.
  stbi_uc* png = stbi_load(file.c_str(), &pw, &ph, &channels, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(pw, w);
  EXPECT_EQ(ph, h);
  EXPECT_EQ(png[3], 255);  // opaque, whatever the framebuffer's alpha held
  stbi_image_free(png);
  std::filesystem::remove(file);
}

TEST_F(WindowTest, TheCaptureHoldsWhatWasDrawnInItsOwnColours) {
  // An empty world seen by a camera that clears to a colour: the picture is that colour, in
  // red, green, blue order, whichever way up it was read.
  auto& camera = world.CreateObject("Camera").AddComponent<Camera>();
  camera.clearFlags = Camera::Clear::SolidColor;
  // Red and blue would trade places if the channels were read in the wrong order, so testing both
  // exposes a swap.
  for (const Color& colour : {Color(1, 0, 0, 1), Color(0, 0, 1, 1)}) {
    camera.backgroundColor = colour;
    Frame();
    const Picture picture = Capture();
    ASSERT_FALSE(picture.rgba.empty());
    // A single colour across the picture lets the first pixel stand for the rest.
    EXPECT_EQ(picture.Colours(), 1u);
    const uint8_t* corner = &picture.rgba[0];
    EXPECT_EQ(corner[0], colour.r * 255);
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], colour.b * 255);
  }
  // Equal channels of 0.05 are a dark grey, whose luminance stays under the 0.1 limit.
  camera.backgroundColor = Color(0.05f, 0.05f, 0.05f, 1);
  Frame();
  EXPECT_LT(Capture().Luminance(), 0.1f);
}

TEST_F(WindowTest, KeysAndMouseButtonsDriveTheVirtualButtonsAndAxes) {
  struct Case {
    const char* name;
    SDL_Event down, up;
    const char* button;  // a virtual button, or an axis read as 1 when held
    const char* key;     // its raw key name
  };
  const std::vector<Case> cases = {
      {"forward", KeyEvent(SDLK_w, true), KeyEvent(SDLK_w, false), "Vertical", "w"},
      {"arrow left", KeyEvent(SDLK_LEFT, true), KeyEvent(SDLK_LEFT, false), "Horizontal", "left"},
      {"sprint", KeyEvent(SDLK_LSHIFT, true), KeyEvent(SDLK_LSHIFT, false), "Sprint", "left shift"},
      {"jump", KeyEvent(SDLK_SPACE, true), KeyEvent(SDLK_SPACE, false), "Jump", "space"},
      {"pause", KeyEvent(SDLK_ESCAPE, true), KeyEvent(SDLK_ESCAPE, false), "Cancel", "escape"},
      {"fire", MouseButtonEvent(SDL_BUTTON_LEFT, true), MouseButtonEvent(SDL_BUTTON_LEFT, false), "Fire1", "mouse 0"},
  };
  Input& input = world.input();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Push(c.down);
    Frame();
    EXPECT_TRUE(input.GetKey(c.key));
    // A name that is only an axis has no button state, so it is judged by GetAxis alone.
    if (input.HasButton(c.button)) {
      EXPECT_TRUE(input.GetButtonDown(c.button));
    }
    EXPECT_NE(input.GetAxis(c.button), 0.0f);
    // No event is pushed before this frame: the held state has to persist without key repeats.
    Frame();
    EXPECT_TRUE(input.GetKey(c.key)) << "held keys stay down";
    Push(c.up);
    Frame();
    EXPECT_FALSE(input.GetKey(c.key));
    EXPECT_TRUE(input.GetKeyUp(c.key));
    EXPECT_EQ(input.GetAxis(c.button), 0.0f);
  }
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST_F(WindowTest, MousePositionIsInDisplayPixelsFromTheBottomLeft) {
  int w = 0, h = 0;
  host.window().Size(w, h);
  Push(MotionEvent(100, 20, 3, 4));
  Frame();
  // Events arrive in window units while the game works in display pixels, so x is scaled by their
  // ratio. For y the scaled value is also subtracted from the height: with both heights at 720, 20
  // from the top becomes 700.
  EXPECT_FLOAT_EQ(world.input().mousePosition.x, 100.0f * world.display().width / w);
  EXPECT_FLOAT_EQ(world.input().mousePosition.y, world.display().height - 20.0f * world.display().height / h);
  // An unlocked cursor is a pointer, not a look: its motion does not turn the view.
  EXPECT_EQ(world.input().GetAxis("Mouse X"), 0.0f);
}

TEST_F(WindowTest, LockedCursorTurnsMotionIntoTheMouseAxesForOneFrame) {
  world.display().cursorLock = CursorLock::Locked;
  // The lock has to reach SDL before motion is pushed, since the same motion moves a pointer when
  // the cursor is free.
  Frame();
  ASSERT_TRUE(SDL_GetRelativeMouseMode());
  // Motion within one frame adds up: 30 + 20 across, and -10 + 0 down, which flips sign to become
  // 1.0 after scaling.
  Push(MotionEvent(640, 360, 30, -10));
  Push(MotionEvent(640, 360, 20, 0));
  Frame();
  EXPECT_FLOAT_EQ(world.input().GetAxis("Mouse X"), 5.0f);  // 50 pixels at the map's scale of 0.1
  EXPECT_FLOAT_EQ(world.input().GetAxis("Mouse Y"), 1.0f);  // moving up is positive
  // While locked, the position reads as the centre of the display, not the event's coordinates.
  EXPECT_EQ(world.input().mousePosition, glm::vec2(world.display().width, world.display().height) * 0.5f);
  Frame();
  EXPECT_EQ(world.input().GetAxis("Mouse X"), 0.0f);

  world.display().cursorLock = CursorLock::None;
  Frame();
  EXPECT_FALSE(SDL_GetRelativeMouseMode());
}

TEST_F(WindowTest, LosingTheFocusReleasesKeysAndTheMouse) {
  world.display().cursorLock = CursorLock::Locked;
  Push(KeyEvent(SDLK_w, true));
  Frame();
  ASSERT_TRUE(world.input().GetKey("w"));
  ASSERT_TRUE(SDL_GetRelativeMouseMode());

  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Frame();
  EXPECT_FALSE(world.input().GetKey("w")) << "the key's release went to another window";
  EXPECT_FALSE(SDL_GetRelativeMouseMode()) << "the desktop gets its mouse back";
  EXPECT_EQ(world.display().cursorLock, CursorLock::Locked) << "the game's wish is kept for the return";

  // The test doesn't set cursorLock again, so relative mode can only return from the wish that was
  // kept.
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  Frame();
  EXPECT_TRUE(SDL_GetRelativeMouseMode());
}

TEST_F(WindowTest, TextTypedReachesTheInputForOneFrame) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The text field is a fixed array, so the copy is bounded by its size. In UTF-8 these three
  // characters take two bytes apiece, which checks that multi-byte text survives.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "ñú¿");
  Push(e);
  Frame();
  EXPECT_EQ(world.input().inputString, "ñú¿");
  Frame();
  EXPECT_EQ(world.input().inputString, "");
}

TEST_F(WindowTest, AltEnterSwitchesFullScreenWithoutPressingSubmit) {
  Push(KeyEvent(SDLK_RETURN, true, KMOD_LALT));
  Frame();
  EXPECT_TRUE(world.display().fullScreen);
  EXPECT_TRUE(SDL_GetWindowFlags(host.window().handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_FALSE(world.input().GetButton("Submit"));

  // Return is released first so that the next press is a fresh one. The second press uses the
  // right Alt key, showing that either one toggles.
  Push(KeyEvent(SDLK_RETURN, false));
  Push(KeyEvent(SDLK_RETURN, true, KMOD_RALT));
  Frame();
  EXPECT_FALSE(world.display().fullScreen);
  // This SDL flag includes the plain full screen bit, so a zero result rules out both kinds of
  // full screen.
  EXPECT_FALSE(SDL_GetWindowFlags(host.window().handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(WindowTest, TheGamesResolutionAndFullScreenReachTheWindow) {
  world.display().SetResolution(854, 480, false);
  Frame(2);
  int w = 0, h = 0;
  host.window().Size(w, h);
  EXPECT_EQ(w, 854);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(world.display().width, 854) << "the window's size is what the game reads back";

  // The size is unchanged here, so the full screen flag alone must be enough to trigger the
  // switch.
  world.display().SetResolution(854, 480, true);
  Frame(2);
  EXPECT_TRUE(SDL_GetWindowFlags(host.window().handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(WindowTest, FingersBecomeTouchesWithPhasesAndSmallIds) {
  // SDL's finger id can be any number. The game sees a small id instead, here 0 for 9001.
  Push(FingerEvent(SDL_FINGERDOWN, 9001, 0.25f, 0.75f));
  Frame();
  const Display& d = world.display();
  ASSERT_EQ(world.input().Touches().size(), 1u);
  // This is a copy, so it must be read again after later frames.
  Touch t = world.input().Touches()[0];
  EXPECT_EQ(t.id, 0);
  EXPECT_EQ(t.phase, Touch::Phase::Began);
  EXPECT_FLOAT_EQ(t.position.x, 0.25f * d.width);
  EXPECT_FLOAT_EQ(t.position.y, 0.25f * d.height);  // from the bottom

  Push(FingerEvent(SDL_FINGERDOWN, 77, 0.9f, 0.1f));
  Push(FingerEvent(SDL_FINGERMOTION, 9001, 0.5f, 0.75f));
  Frame();
  ASSERT_EQ(world.input().Touches().size(), 2u);
  t = world.input().Touches()[0];
  EXPECT_EQ(t.phase, Touch::Phase::Moved);
  // The finger went from 0.25 to 0.5 of the width, so the delta is a quarter of the width.
  EXPECT_FLOAT_EQ(t.deltaPosition.x, 0.25f * d.width);
  EXPECT_EQ(world.input().Touches()[1].id, 1);
  EXPECT_EQ(world.input().Touches()[1].phase, Touch::Phase::Began);

  Push(FingerEvent(SDL_FINGERUP, 9001, 0.5f, 0.75f));
  Frame();
  // A lifted finger stays listed for one frame as Ended, so the game can react to it; the next
  // frame drops it.
  ASSERT_EQ(world.input().Touches().size(), 2u);
  EXPECT_EQ(world.input().Touches()[0].phase, Touch::Phase::Ended);
  EXPECT_EQ(world.input().Touches()[1].phase, Touch::Phase::Stationary);
  Frame();
  ASSERT_EQ(world.input().Touches().size(), 1u);
  // The remaining touch moves to index 0 but keeps id 1, so a touch must be followed by its id,
  // not its index.
  EXPECT_EQ(world.input().Touches()[0].id, 1);

  // A new finger takes the lowest free id.
  Push(FingerEvent(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
  Frame();
  ASSERT_EQ(world.input().Touches().size(), 2u);
  // The new touch is listed ahead of the older one with id 1.
  EXPECT_EQ(world.input().Touches()[0].id, 0);
}

}  // namespace
}  // namespace dm::test
