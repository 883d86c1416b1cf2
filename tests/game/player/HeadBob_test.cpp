// The head bob: a cosine cycle of the camera while moving on the ground, quicker while
// sprinting, that runs on to the nearer low point after stopping and leaves the camera at rest.

#include <gtest/gtest.h>

#include "engine/physics/CharacterController.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/common/PrefKeys.h"
#include "game/player/CharacterMotorHeadBob.h"
#include "game/player/PlayerSprintOffline.h"
#include "tests/game/player/PlayerRig.h"

namespace dm {
namespace {

class HeadBob : public ::testing::Test, public testing::PlayerRig {
 protected:
  static constexpr float kRest = 1.6f;

  HeadBob() {
    body = &world.CreateObject("Body");
    body->SetActive(false);  // set up completely before it is created
    body->localPosition = {0, 1, 0};
    body->AddComponent<CharacterController>().height = 2.0f;
    motor = &body->AddComponent<CharacterMotor>();
    motor->SetEnabled(false);  // its outputs are set by hand here
    motor->grounded = true;
    sprint = &body->AddComponent<PlayerSprintOffline>();
    sprint->SetEnabled(false);
    camera = &world.CreateObject("Camera", body);
    camera->localPosition = {0, kRest, 0};
    bob = &body->AddComponent<CharacterMotorHeadBob>();
    bob->frequency = 2.0f;
    bob->proportion = 0.1f;
    bob->multiplier = 2.0f;
    bob->main = Ref<SceneObject>(camera);
    body->SetActive(true);
    Frames(1);
  }
  void Move(bool moving) { motor->inputMoveDirection = moving ? glm::vec3(0, 0, 1) : glm::vec3(0); }
  float Height() const { return camera->localPosition.y; }

  SceneObject* body = nullptr;
  SceneObject* camera = nullptr;
  PlayerSprintOffline* sprint = nullptr;
  CharacterMotorHeadBob* bob = nullptr;
};

TEST_F(HeadBob, TakesItsMeasuresFromTheBody) {
  EXPECT_FLOAT_EQ(bob->walkf, 2.0f);
  EXPECT_FLOAT_EQ(bob->runf, 4.0f);
  EXPECT_FLOAT_EQ(bob->h, 2.0f);
  EXPECT_FLOAT_EQ(bob->dependency, 1.0f);  // scale 1 x height 2 / multiplier 2
  EXPECT_EQ(bob->pos, glm::vec3(0, kRest, 0));
}

TEST_F(HeadBob, TheCameraBobsFasterWhileSprinting) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running ? "sprinting" : "walking");
    sprint->isRun = running;
    Move(true);
    int lowPoints = 0;
    float lowest = 10, highest = -10;
    for (int f = 0; f < 99; ++f) {  // just under two seconds: four walking strides
      Frames(1);
      if (bob->mask & CharacterMotorHeadBob::kStepped) ++lowPoints;
      lowest = std::min(lowest, Height());
      highest = std::max(highest, Height());
    }
    EXPECT_EQ(lowPoints, running ? 8 : 4);
    EXPECT_GE(lowest, kRest - 1e-4f);
    EXPECT_LE(highest, kRest + 2 * 0.1f + 1e-4f);
    EXPECT_GT(highest - lowest, 0.18f);
    Move(false);
    ASSERT_GE(FramesUntil([&] { return bob->mask == 0; }, 100), 0);
  }
}

// Stopping mid-stride: the cycle runs on to the nearer low point, forward or back.
class HeadBobStopMidStride : public HeadBob, public ::testing::WithParamInterface<float> {};

TEST_P(HeadBobStopMidStride, SettlesToTheNearerRestThenPutsTheCameraBack) {
  Move(true);
  Seconds(GetParam());
  const float phase = bob->phase;
  ASSERT_GT(Height(), kRest + 0.01f);
  Move(false);
  Frames(1);
  EXPECT_TRUE(bob->mask & CharacterMotorHeadBob::kSettling);
  EXPECT_EQ(bob->phase > phase, phase > 0) << "toward the nearer low point";
  const int frames = FramesUntil([&] { return bob->mask == 0; }, 100);
  ASSERT_GE(frames, 2) << "it eases down rather than jumping";
  EXPECT_LT(frames * kFrame, 0.3f);
  EXPECT_NEAR(Height(), kRest, 1e-5f);
  Frames(10);
  EXPECT_NEAR(Height(), kRest, 1e-5f);

  // The next stride starts from rest without a jump.
  Move(true);
  Frames(1);
  EXPECT_NEAR(Height(), kRest, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(AfterSeconds, HeadBobStopMidStride, ::testing::Values(0.1f, 0.4f));

TEST_F(HeadBob, InTheAirOrSwitchedOffTheCameraStaysPut) {
  motor->grounded = false;
  Move(true);
  Frames(20);
  EXPECT_FLOAT_EQ(Height(), kRest);

  motor->grounded = true;
  Frames(10);
  const float height = Height();
  const float phase = bob->phase;
  bob->SetIsActive(false);
  Frames(20);
  EXPECT_FLOAT_EQ(Height(), height);
  EXPECT_FLOAT_EQ(bob->phase, phase);
}

TEST_F(HeadBob, APlayerWhoTurnedItOffKeepsTheCameraAtRestFromTheNextFrame) {
  Move(true);
  Seconds(0.1f);
  ASSERT_GT(Height(), kRest + 0.01f);
  world.prefs().SetInt(PrefKeys::HeadBob, 0);
  Frames(1);
  EXPECT_NEAR(Height(), kRest, 1e-5f) << "mid-stride, the camera goes back to rest at once";
  Seconds(1.0f);
  EXPECT_NEAR(Height(), kRest, 1e-5f);
  world.prefs().SetInt(PrefKeys::HeadBob, 1);
  float highest = kRest;
  for (int f = 0; f < 50; ++f) {
    Frames(1);
    highest = std::max(highest, Height());
  }
  EXPECT_GT(highest, kRest + 0.05f) << "turned back on, it bobs again";
}

}  // namespace
}  // namespace dm
