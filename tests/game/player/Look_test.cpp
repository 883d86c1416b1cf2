// The look pad and the two looks: pointer movement in pixels, the stored sensitivity, the
// pitch clamp, the recoil kick, and the simple look's accumulated, wrapped angles.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/prefs/PreferenceStore.h"
#include "game/common/PrefKeys.h"
#include "game/player/MouseLookRecoil.h"
#include "game/player/MouseLookScript.h"
#include "game/player/TouchPadTest.h"
#include "tests/game/player/PlayerRig.h"

namespace dm {
namespace {

// Pitch of a rotation about the x axis, in degrees (negative looks up).
float Pitch(const glm::quat& q) { return glm::degrees(2.0f * std::atan(q.x / q.w)); }
// A turn by angle a about y has w = cos(a/2) and y = sin(a/2), so twice the arctangent of their
// ratio gives a back: 30 degrees stores about 0.966 and 0.259. It holds only for rotations purely
// about y.
float Yaw(const glm::quat& q) { return glm::degrees(2.0f * std::atan(q.y / q.w)); }

// Gives the look tests a pad and a way to place the mouse. The pad turns pointer, mouse or stick
// motion into RotAxis once per frame, and the look components built on this fixture turn that into
// angles.
class LookPad : public ::testing::Test, public testing::PlayerRig {
 protected:
  LookPad() : pad(world.CreateObject("Pad").AddComponent<TouchPadTest>()) {}
  void MouseTo(float x, float y) {
    world.input().mousePosition = {x, y};
    Frames(1);
  }
  TouchPadTest& pad;
};

TEST_F(LookPad, ReportsHowFarThePointerMovedWhilePressed) {
  MouseTo(50, 50);
  EXPECT_EQ(pad.RotAxis, glm::vec2(0, 0)) << "not pressed";
  // Pointer id -1 is the mouse. The position given here is the start of the first difference: (60
  // - 50, 45 - 50) in the next frame.
  pad.OnPointerDown(-1, {50, 50});
  MouseTo(60, 45);
  EXPECT_EQ(pad.RotAxis, glm::vec2(10, -5));
  // The same position again must give zero, since the pad reports movement per frame and not
  // distance from the press.
  MouseTo(60, 45);
  EXPECT_EQ(pad.RotAxis, glm::vec2(0, 0));
  pad.OnPointerUp();
  MouseTo(90, 90);
  EXPECT_EQ(pad.RotAxis, glm::vec2(0, 0));
  EXPECT_FALSE(pad.isPressed);
}

TEST_F(LookPad, FollowsTheTouchOfItsIdAndFallsBackToTheMouse) {
  world.input().SetTouches({Touch{0, {10, 10}}, Touch{1, {200, 200}}});
  pad.OnPointerDown(1, {200, 200});
  world.input().SetTouches({Touch{0, {10, 10}}, Touch{1, {203, 207}}});
  // The mouse jumps to the corner, but touch 1 is followed: (203 - 200, 207 - 200).
  MouseTo(0, 0);
  EXPECT_EQ(pad.RotAxis, glm::vec2(3, 7));
  // The touch ended: its id is no longer an index of the list, so the mouse serves.
  world.input().SetTouches({Touch{0, {10, 10}}});
  // The difference is taken from the touch's last position, not the mouse's: (210 - 203, 210 -
  // 207).
  MouseTo(210, 210);
  EXPECT_EQ(pad.RotAxis, glm::vec2(7, 3));
}

TEST_F(LookPad, TurnsWithTheLockedMouseWhileNoPointerIsOnIt) {
  // The mouse axes read the motion the window reports while the cursor is locked.
  world.input().AddMouseMotion({40, -20});
  Frames(1);
  EXPECT_EQ(pad.RotAxis, glm::vec2(4, -2)) << "the input map's scale of 0.1";
  Frames(1);
  EXPECT_EQ(pad.RotAxis, glm::vec2(0, 0)) << "no motion, no turn";
  // Pressed where the mouse already is, so the pointer has no movement of its own and the motion
  // added next must not count.
  pad.OnPointerDown(-1, world.input().mousePosition);
  world.input().AddMouseMotion({40, -20});
  Frames(1);
  EXPECT_EQ(pad.RotAxis, glm::vec2(0, 0)) << "a pointer on the pad is what counts";
}

TEST_F(LookPad, AnInvertedLookTurnsTheMouseUpsideDownFromTheNextFrame) {
  world.prefs().SetInt(PrefKeys::InvertY, 1);
  world.input().AddMouseMotion({40, -20});
  Frames(1);
  // Only the vertical sign flips: -20 x 0.1 becomes 2 while the horizontal stays at 4.
  EXPECT_EQ(pad.RotAxis, glm::vec2(4, 2));
  world.prefs().SetInt(PrefKeys::InvertY, 0);
  world.input().AddMouseMotion({40, -20});
  Frames(1);
  EXPECT_EQ(pad.RotAxis, glm::vec2(4, -2));
}

TEST_F(LookPad, AGamepadsRightStickTurnsAtASpeedOfItsOwn) {
  world.input().SetPadAxis("right x", 1.0f);
  world.input().SetPadAxis("right y", -1.0f);
  Frames(1);
  const float perFrame = TouchPadTest::kPadLookPerSecond * kFrame;
  EXPECT_NEAR(pad.RotAxis.x, perFrame, 1e-4f);
  EXPECT_NEAR(pad.RotAxis.y, -perFrame, 1e-4f);
  world.prefs().SetFloat(PrefKeys::PadSensitivity, 2.0f);
  world.prefs().SetInt(PrefKeys::PadInvertY, 1);
  // If this setting also reached the stick, the two inversions would cancel out and the vertical
  // turn would be negative again.
  world.prefs().SetInt(PrefKeys::InvertY, 1);  // the mouse's own setting leaves the stick alone
  Frames(1);
  EXPECT_NEAR(pad.RotAxis.x, 2 * perFrame, 1e-4f);
  EXPECT_NEAR(pad.RotAxis.y, 2 * perFrame, 1e-4f);
  // A small deflection like this one must be ignored, or a stick at rest would slowly turn the
  // view.
  world.input().SetPadAxis("right x", 0.15f);  // resting off centre
  world.input().SetPadAxis("right y", 0.0f);
  Frames(1);
  EXPECT_EQ(pad.RotAxis, glm::vec2(0, 0));
}

class RecoilLook : public LookPad {
 protected:
  // Called by each test and not by the constructor, so that preferences can be stored before the
  // look is created. The body takes the yaw and its child camera the pitch.
  void Build() {
    body = &world.CreateObject("Body");
    camera = &world.CreateObject("Camera", body);
    look = &body->AddComponent<MouseLookRecoil>();
    look->character = Ref<SceneObject>(body);
    look->cam = Ref<SceneObject>(camera);
    // The pointer stays down for the whole test, so each Drag counts as movement on the pad.
    pad.OnPointerDown(-1, world.input().mousePosition);
    Frames(1);
  }
  // Moves the pointer by (dx, dy) pixels in one frame.
  void Drag(float dx, float dy) {
    const glm::vec2 at = world.input().mousePosition;
    MouseTo(at.x + dx, at.y + dy);
  }
  SceneObject* body = nullptr;
  SceneObject* camera = nullptr;
  MouseLookRecoil* look = nullptr;
};

TEST_F(RecoilLook, UsesTheStoredSensitivityOrThree) {
  // -1 means nothing is stored and must come first, because the 1.5 stored in the second pass
  // stays in the preferences.
  for (float stored : {-1.0f, 1.5f}) {
    SCOPED_TRACE(stored);
    if (stored > 0) world.prefs().SetFloat(PrefKeys::Sensitivity, stored);
    Build();
    const float expected = stored > 0 ? stored : 3.0f;
    EXPECT_FLOAT_EQ(look->sensitivityX, expected);
    EXPECT_FLOAT_EQ(look->sensitivityY, expected);
    Drag(10, 4);
    // Degrees are pixels times sensitivity: 10 pixels at the default of 3 turn 30 degrees, and 4
    // pixels up pitch to -12.
    EXPECT_NEAR(Yaw(body->localRotation), 10 * expected, 1e-3f);
    EXPECT_NEAR(Pitch(camera->localRotation), -4 * expected, 1e-3f) << "dragging up looks up";
    // Removed so the next pass builds a fresh look that reads the stored value.
    world.Destroy(body);
    Frames(1);
  }
}

TEST_F(RecoilLook, ThePitchStopsAtSixtyDegreesEitherWay) {
  Build();
  for (int i = 0; i < 20; ++i) {
    // Each drag asks for 21 degrees: -21, -42, then -63, which is held at -60.
    Drag(0, 7);
    EXPECT_GE(Pitch(camera->localRotation), -60.0f - 1e-3f);
  }
  EXPECT_NEAR(Pitch(camera->localRotation), -60.0f, 1e-3f);
  // 15 degrees down from the limit gives -45 at once, which shows that the excess of the earlier
  // drags was not kept.
  Drag(0, -5);
  EXPECT_NEAR(Pitch(camera->localRotation), -45.0f, 1e-3f) << "no excess to wind back first";
  for (int i = 0; i < 20; ++i) Drag(0, -7);
  EXPECT_NEAR(Pitch(camera->localRotation), 60.0f, 1e-3f);
}

TEST_F(RecoilLook, AKickRaisesTheViewThenItComesBackToTheAim) {
  Build();
  // Aims at -6 degrees, so that coming back to the aim differs from coming back to level.
  Drag(0, 2);
  const float aim = Pitch(camera->localRotation);
  look->Recoil(1.0f);
  // Negative pitch looks up, so the highest view is the smallest value; the condition below
  // samples it in every frame until the recoil is gone.
  float highest = aim;
  ASSERT_GE(FramesUntil([&] {
              highest = std::min(highest, Pitch(camera->localRotation));
              return look->recoil == 0.0f;
            }, 100), 0);
  // About r^2 / (4 dt) degrees: the kick applies again in every frame until it has decayed.
  EXPECT_NEAR(highest, aim - (1.0f / (4 * kFrame) + 0.5f), 0.6f);
  Seconds(1);
  EXPECT_NEAR(Pitch(camera->localRotation), aim, 1e-3f) << "the view settles where the player aimed";
  Drag(0, 1);
  // One pixel is 3 degrees, counted from the aim, so the kick left nothing behind in the stored
  // angle.
  EXPECT_NEAR(Pitch(camera->localRotation), aim - 3.0f, 1e-3f) << "and follows the look from there";
}

TEST_F(RecoilLook, SmoothingEasesTowardTheTarget) {
  Build();
  look->smooth = true;
  // 20 pixels at sensitivity 3 set a target of 60 degrees; the first frame may cover only part of
  // it.
  Drag(20, 0);
  const float first = Yaw(body->localRotation);
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 60.0f);
  Seconds(2);
  EXPECT_NEAR(Yaw(body->localRotation), 60.0f, 0.1f);
}

// One run of the simple look: which axes it obeys, the drag, and the angles expected in degrees,
// where a positive pitch looks up.
struct ScriptCase {
  MouseLookScript::RotationAxes axes;
  glm::vec2 drag;  // pixels per frame, for 4 frames
  float yaw, pitch;
};

class SimpleLook : public LookPad, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(SimpleLook, AccumulatesClampedAngles) {
  SceneObject& head = world.CreateObject("Head");
  // The head starts 10 degrees turned, which checks that the look's angles are added to its
  // original rotation and do not replace it.
  head.localRotation = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
  auto& look = head.AddComponent<MouseLookScript>();
  look.axes = GetParam().axes;
  pad.OnPointerDown(-1, {0, 0});
  Frames(1);
  // Positions are absolute, so step i lies at i times the drag and every frame moves by the same
  // amount.
  for (int i = 1; i <= 4; ++i) MouseTo(GetParam().drag.x * i, GetParam().drag.y * i);
  EXPECT_FLOAT_EQ(look.rotationX, GetParam().yaw);
  EXPECT_FLOAT_EQ(look.rotationY, GetParam().pitch);
  const glm::quat expected = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(GetParam().yaw), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(GetParam().pitch), glm::vec3(-1, 0, 0));
  // A quaternion and its negative are the same rotation, hence the absolute value; 1 means the two
  // agree.
  EXPECT_NEAR(std::abs(glm::dot(head.localRotation, expected)), 1.0f, 1e-5f);
}

// Four frames of 5 pixels at 3 degrees each give 60, and of 2 pixels 24. Ten pixels would give 120
// and stop at 60. With a single axis chosen, the other part of the drag is ignored.
INSTANTIATE_TEST_SUITE_P(
    Axes, SimpleLook,
    ::testing::Values(ScriptCase{MouseLookScript::RotationAxes::MouseXAndY, {5, 2}, 60, 24},
                      ScriptCase{MouseLookScript::RotationAxes::MouseXAndY, {0, 10}, 0, 60},   // clamped
                      ScriptCase{MouseLookScript::RotationAxes::MouseX, {5, 2}, 60, 0},
                      ScriptCase{MouseLookScript::RotationAxes::MouseY, {5, -2}, 0, -24}));

TEST_F(LookPad, TheSimpleLookWrapsATurnBeyond360) {
  SceneObject& head = world.CreateObject("Head");
  auto& look = head.AddComponent<MouseLookScript>();
  look.axes = MouseLookScript::RotationAxes::MouseX;
  pad.OnPointerDown(-1, {0, 0});
  Frames(1);
  // Set just short of a full turn: 350 + 30 = 380, which wraps to 20.
  look.rotationX = 350.0f;
  MouseTo(10, 0);  // +30 degrees
  EXPECT_FLOAT_EQ(look.rotationX, 20.0f);
}

}  // namespace
}  // namespace dm
