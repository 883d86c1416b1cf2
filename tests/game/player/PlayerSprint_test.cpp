// The sprint: a full bar and movement start it, the bar drains one second per second and
// refills three per second, the motor's limits double while sprinting, and the gasping runs
// from exhaustion until the bar is full again.

#include <gtest/gtest.h>

#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "game/common/PlayerControl.h"
#include "game/common/PrefKeys.h"
#include "game/online/RoomManager.h"
#include "game/player/FootStepSoundManager.h"
#include "game/player/PlayerSprint.h"
#include "game/player/PlayerSprintOffline.h"
#include "tests/game/player/PlayerRig.h"

namespace dm {
namespace {

// Steps a simulated world frame by frame and checks what the sprint component makes of the Sprint
// button, the motor and the stamina bar. In the fixture's tests the component reads `isWalking`
// from the motor and writes the speed limits back, while its own `stamina` feeds the bar and
// decides between the breath and the gasp. Starting a sprint takes a fixed order: walk first, have
// a full bar, then press. The difficulty tests at the end use worlds of their own, because the
// capacity is settled while the player is being set up.
const Color kWhite{1, 1, 1, 1};

// Sets up a player with three shortcuts: the sprint component and the two sounds on its "Breath"
// and "Gasp" children. The pointers are borrowed from the rig's world and refer to the player
// spawned for the current test.
class SprintTest : public ::testing::Test, public testing::PlayerRig {
 protected:
  void SetUp() override {
    SpawnPlayer();
    sprint = player->GetComponent<PlayerSprint>();
    breath = player->FindChild("Breath")->GetComponent<AudioSource>();
    gasp = player->FindChild("Gasp")->GetComponent<AudioSource>();
    // The first frame must pass before a test starts: the tests read the capacity of 20 and the
    // limits 7 and 3 straight after this, with no frame of their own.
    Frames(1);
  }
  // Walks forward until the motor reports walking.
  void StartWalking() {
    // The motor needs some frames to report movement, so a press right after `Walk` could be
    // refused as standing still. If ten frames aren't enough, the assertion ends this helper but
    // not the calling test, which then goes on without walking.
    Walk(1.0f);
    ASSERT_GE(FramesUntil([&] { return motor->isWalking; }, 10), 0);
  }
  // Backward and sideways limits share one expected value, 3 when walking and 6 when sprinting.
  void ExpectLimits(float forward, float backAndSide) {
    EXPECT_FLOAT_EQ(motor->maxForwardSpeed, forward);
    EXPECT_FLOAT_EQ(motor->maxBackwardsSpeed, backAndSide);
    EXPECT_FLOAT_EQ(motor->maxSidewaysSpeed, backAndSide);
  }

  PlayerSprint* sprint = nullptr;
  AudioSource* breath = nullptr;
  AudioSource* gasp = nullptr;
};

TEST_F(SprintTest, AFullBarAndMovementStartIt) {
  EXPECT_FLOAT_EQ(sprint->maxStamina, 20.0f) << "difficulty 0 without a match manager";
  ExpectLimits(7, 3);
  StartWalking();
  Tap("Sprint");
  EXPECT_TRUE(sprint->isRun);
  EXPECT_TRUE(breath->IsPlaying());
  EXPECT_EQ(breath->clip.Name(), "breath");
  EXPECT_NE(runIcon->color, kWhite);
  // Twice the walking limits: 7 becomes 14 and 3 becomes 6.
  ExpectLimits(14, 6);
  EXPECT_LT(sprint->stamina, 20.0f);
  // At one unit per second a frame costs `kFrame` of stamina. The bar is written before that
  // drain, so it stays exactly one frame's cost above the stamina.
  EXPECT_FLOAT_EQ(bar->value, sprint->stamina + kFrame) << "the bar shows the stamina the frame began with";
}

TEST_F(SprintTest, APartFullBarOrStandingStillRefusesThePress) {
  StartWalking();
  // The gap of 0.1 has to be larger than the 0.06 that one frame refills, or the bar could fill in
  // the very frame of the press and the refusal would no longer be tested.
  sprint->stamina = 19.9f;
  world.input().SetButton("Sprint", true);
  Frames(1);
  EXPECT_FALSE(sprint->isRun) << "19.9 of 20 refills within this frame only to 19.96";
  world.input().SetButton("Sprint", false);
  // A frame with the button up separates this press from the next one.
  Frames(1);

  Walk(0.0f);
  // Both conditions matter: with the bar full again, standing still is the one reason left to
  // refuse the press.
  ASSERT_GE(FramesUntil([&] { return !motor->isWalking && sprint->stamina >= sprint->maxStamina; }, 100), 0);
  Tap("Sprint");
  EXPECT_FALSE(sprint->isRun);
  EXPECT_FALSE(breath->IsPlaying());
  EXPECT_EQ(runIcon->color, kWhite);
}

TEST_F(SprintTest, ASprintLastsTheBarThenTheGaspRunsUntilItRefills) {
  StartWalking();
  Tap("Sprint");
  ASSERT_TRUE(sprint->isRun);
  // Counting begins after the frames the tap itself used, hence the tolerance of two frames. At
  // one unit per second the 20 units last about 1000 frames, well below the limit of 2000.
  const int sprintFrames = FramesUntil([&] { return !sprint->isRun; }, 2000);
  EXPECT_NEAR(sprintFrames * kFrame, 20.0f, 2 * kFrame);
  // The frame the bar runs out the limits are back to the walking ones.
  ExpectLimits(7, 3);
  // Exactly zero, not slightly below: the last drain is cut off at the bottom of the bar.
  EXPECT_FLOAT_EQ(sprint->stamina, 0.0f);
  EXPECT_TRUE(gasp->IsPlaying());
  EXPECT_EQ(gasp->clip.Name(), "gasp");
  EXPECT_FALSE(breath->IsPlaying());
  EXPECT_EQ(runIcon->color, kWhite);

  // Refilling 20 units at three per second takes 6.67 seconds. In steps of 0.06, 333 frames reach
  // 19.98 and the 334th would give 20.04, so the exact 20 expected below also shows that the
  // refill is capped.
  const int refillFrames = FramesUntil([&] { return !gasp->IsPlaying(); }, 2000);
  EXPECT_NEAR(refillFrames * kFrame, 20.0f / 3.0f, 2 * kFrame);
  EXPECT_EQ(gasp->playCount(), 1) << "the gasp starts once, not every frame";
  EXPECT_FLOAT_EQ(sprint->stamina, 20.0f);
  // The bar shows the stamina from the start of a frame, so it needs one more frame to catch up
  // with the full value.
  Frames(1);
  EXPECT_FLOAT_EQ(bar->value, 20.0f);
}

TEST_F(SprintTest, ASecondPressOrStoppingEndsIt) {
  StartWalking();
  Tap("Sprint");
  Frames(5);
  Tap("Sprint");
  EXPECT_FALSE(sprint->isRun);
  EXPECT_FALSE(breath->IsPlaying());
  ExpectLimits(7, 3);

  // Another sprint needs a full bar again. The short run cost only a few frames of drain, while
  // 100 frames can refill up to 6 units.
  ASSERT_GE(FramesUntil([&] { return sprint->stamina >= sprint->maxStamina; }, 100), 0);
  Tap("Sprint");
  ASSERT_TRUE(sprint->isRun);
  Walk(0.0f);
  // No further frame is stepped before the checks, so the sprint and its breath must end in the
  // same frame in which the motor stops reporting walking.
  ASSERT_GE(FramesUntil([&] { return !motor->isWalking; }, 100), 0);
  EXPECT_FALSE(sprint->isRun);
  EXPECT_FALSE(breath->IsPlaying());
}

TEST_F(SprintTest, OtherLimitsLastOneFrame) {
  // The sprint rewrites all three limits each frame, so a value set from elsewhere is gone after
  // the next one. Code that wants a different speed can't simply assign it once.
  motor->maxForwardSpeed = 30.0f;
  Frames(1);
  ExpectLimits(7, 3);
}

TEST_F(SprintTest, WithoutControlTheBarRefillsButThePressIsIgnored) {
  StartWalking();
  Tap("Sprint");
  Frames(10);
  ASSERT_TRUE(breath->IsPlaying());
  // The run flag and the motor's control drop inside this call, before any frame. The breath is
  // checked one frame later.
  PlayerControl::SetOnline(*player, false);
  EXPECT_FALSE(sprint->isRun);
  EXPECT_FALSE(motor->canControl);
  Frames(1);
  EXPECT_FALSE(breath->IsPlaying());
  sprint->stamina = 5.0f;
  const float before = sprint->stamina;
  Frames(10);
  // Ten frames at three units per second add 0.6, taking 5 to 5.6. The tolerance absorbs the
  // rounding of ten small additions.
  EXPECT_NEAR(sprint->stamina, before + 3.0f * 10 * kFrame, 1e-3f);

  // Moving (the controls are held), full bar, and still the press does nothing.
  motor->canControl = true;
  // From 5.6 the bar needs 14.4 more units, or 240 frames at 0.06 each, which fits in the 400
  // allowed.
  ASSERT_GE(FramesUntil([&] { return sprint->stamina >= sprint->maxStamina && motor->isWalking; }, 400), 0);
  Tap("Sprint");
  EXPECT_FALSE(sprint->isRun);

  // The bar and the movement stay as they were, so the sprint that now starts shows that the
  // missing control alone blocked the earlier press.
  PlayerControl::SetOnline(*player, true);
  Tap("Sprint");
  EXPECT_TRUE(sprint->isRun);
}

TEST_F(SprintTest, TheControlSetSwitchesTheWholeBody) {
  // The footsteps are looked up by position, so inserting or reordering the player's children
  // ahead of them breaks this.
  SceneObject* feet = player->Child(2);
  ASSERT_NE(feet, nullptr);
  auto* steps = feet->GetComponent<FootStepSoundManager>();
  ASSERT_NE(steps, nullptr) << "the footsteps are the player's third child";
  StartWalking();
  Frames(2);
  ASSERT_TRUE(feet->GetComponent<AudioSource>()->IsPlaying());
  // The checks follow without a frame in between: the call itself has to silence a footstep that
  // is already sounding.
  PlayerControl::SetOnline(*player, false);
  EXPECT_FALSE(steps->IsActive());
  // Inactive doesn't mean halted: in the test above the bar goes on refilling after the same call.
  EXPECT_FALSE(sprint->IsActive());
  EXPECT_FALSE(feet->GetComponent<AudioSource>()->IsPlaying());
  PlayerControl::SetOnline(*player, true);
  EXPECT_TRUE(steps->IsActive());
  EXPECT_TRUE(sprint->IsActive());
  EXPECT_TRUE(motor->canControl);
}

// The campaign twin reads the stored difficulty; a value the table has no entry for keeps the
// bar it had instead of reading past the table.
struct DifficultyCase {
  int stored;
  // Serves as the capacity and also as the sprint's length in seconds, since the drain is one unit
  // per second.
  float expected;
};

class CampaignSprintDifficulty : public ::testing::TestWithParam<DifficultyCase> {};

TEST_P(CampaignSprintDifficulty, TakesItsEntryOfTheTable) {
  testing::PlayerRig rig;
  // With -1 nothing is written, so the component meets a world without a stored difficulty.
  if (GetParam().stored >= 0) rig.world.prefs().SetInt(PrefKeys::Difficulty, GetParam().stored);
  SceneObject& body = rig.world.CreateObject("Campaign player");
  body.localPosition = {0, 1, 0};
  auto& motor = body.AddComponent<CharacterMotor>();
  auto& sprint = body.AddComponent<PlayerSprintOffline>();
  // Filled after the component is added but before the first frame, which is when the capacity
  // must be taken from it.
  sprint.allStaminas = {20.0f, 15.0f, 10.0f};
  rig.Frames(1);
  EXPECT_FLOAT_EQ(sprint.maxStamina, GetParam().expected);
  EXPECT_FLOAT_EQ(sprint.stamina, GetParam().expected);
  EXPECT_FLOAT_EQ(rig.bar->maxValue, GetParam().expected);
  EXPECT_FLOAT_EQ(rig.bar->value, GetParam().expected);

  // This body isn't the rig's spawned player, so the direction goes straight into its own motor
  // instead of through `Walk`.
  motor.inputMoveDirection = {0, 0, 1};
  ASSERT_GE(rig.FramesUntil([&] { return motor.isWalking; }, 10), 0);
  rig.Tap("Sprint");
  EXPECT_TRUE(sprint.isRun);
  EXPECT_NEAR(rig.FramesUntil([&] { return !sprint.isRun; }, 2000) * rig.kFrame, GetParam().expected,
              2 * rig.kFrame);
}

// A stored 1 picks the second entry, 15, and a stored 2 the third, 10. A stored 7 lies past the
// three entries and leaves 20.
INSTANTIATE_TEST_SUITE_P(Stored, CampaignSprintDifficulty,
                         ::testing::Values(DifficultyCase{-1, 20.0f}, DifficultyCase{1, 15.0f},
                                           DifficultyCase{2, 10.0f}, DifficultyCase{7, 20.0f},
                                           DifficultyCase{-3, 20.0f}));

TEST(OnlineSprintDifficulty, ComesFromTheMatchManager) {
  World w;
  w.prefs().SetInt(PrefKeys::Difficulty, 2);
  w.prefs().SetString(PrefKeys::GameMode, "Classic");
  w.net().SetOfflineMode(true);
  w.net().CreateRoom("SinglePlayer", net::RoomOptions{});
  // Preferences and room come before the load, because the manager and the avatar are examined
  // right after it without a single frame.
  ASSERT_EQ(w.scenes().LoadSceneNow("Wiki"), "");
  auto* manager = w.FindComponent<RoomManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->playerAvatar);
  EXPECT_EQ(manager->difficulty, 2);
  auto* sprint = manager->playerAvatar->GetComponent<PlayerSprint>();
  ASSERT_NE(sprint, nullptr);
  // The stored 2 travels from the preferences to the manager and on to the avatar's sprint, where
  // it gives the capacity of 10.
  EXPECT_EQ(sprint->difficulty, 2);
  EXPECT_FLOAT_EQ(sprint->maxStamina, 10.0f);
}

}  // namespace
}  // namespace dm
