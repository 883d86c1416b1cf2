// Footsteps: the clip follows the ground's tag, the sound runs while walking on the ground and
// faster while sprinting, and nothing changes while the component is switched off.

#include <gtest/gtest.h>

#include "game/player/FootStepSoundManager.h"
#include "game/player/PlayerSprint.h"
#include "tests/game/player/PlayerRig.h"

namespace dm {
namespace {

// Puts a hand-driven body on strips of differently tagged ground and watches the audio source of
// its footstep component. The motor and sprint components are present but disabled, so the flags a
// test writes stay as written until the footsteps read them. StandOn steps a frame itself; Walking
// only sets flags and needs a frame afterwards.
class FootSteps : public ::testing::Test, public testing::PlayerRig {
 protected:
  FootSteps() {
    // Strips of ground side by side along x, each 10 wide, away from the rig's own ground.
    const char* grounds[] = {"Terrain", "Untagged", "Wood", "Snow", "Lava"};
    // Strip i is centred on x = 150 + 10 i with its top at y 0, so strip 2, the wood, spans 165 to
    // 175.
    for (int i = 0; i < 5; ++i) Ground(grounds[i], {150.0f + 10.0f * i, -0.5f, 0}, {10, 1, 10});
    body = &world.CreateObject("Body");
    // Kept inactive until the components, children and lists are complete, so that nothing is
    // created half set up.
    body->SetActive(false);
    body->localPosition = {150, 1, 0};
    motor = &body->AddComponent<CharacterMotor>();
    motor->SetEnabled(false);  // its outputs are set by hand here
    sprint = &body->AddComponent<PlayerSprint>();
    sprint->SetEnabled(false);
    world.CreateObject("Camera", body);
    world.CreateObject("DeathCameraPoint", body);
    SceneObject& feet = world.CreateObject("FootSteps", body);
    source = &feet.AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    steps = &feet.AddComponent<FootStepSoundManager>();
    steps->type = PlayerSide::online;
    // Tags and clips pair up by index: "Wood" is third in both lists. "Lava" is left out on
    // purpose to serve as the unknown ground.
    steps->tags = {"Terrain", "Untagged", "Wood", "Snow"};
    for (const char* clip : {"footstep_dirt", "footstep_concrete", "footstep_wood", "footstep_snow"})
      steps->Sounds.push_back(Clip(clip));
    body->SetActive(true);
    Frames(1);
  }
  void StandOn(int strip) {
    body->localPosition = {150.0f + 10.0f * strip, 1, 0};
    Frames(1);
  }
  // Grounded is set to true either way, so Walking(false) means standing still, not being in the
  // air.
  void Walking(bool walking) {
    motor->isWalking = walking;
    motor->grounded = true;
  }

  SceneObject* body = nullptr;
  PlayerSprint* sprint = nullptr;
  AudioSource* source = nullptr;
  FootStepSoundManager* steps = nullptr;
};

TEST_F(FootSteps, TheClipFollowsTheGroundsTag) {
  EXPECT_EQ(steps->motor.get(), motor) << "the player's own, found above";
  Walking(true);
  const char* expected[] = {"footstep_dirt", "footstep_concrete", "footstep_wood", "footstep_snow"};
  for (int strip = 0; strip < 4; ++strip) {
    StandOn(strip);
    EXPECT_EQ(source->clip.Name(), expected[strip]) << strip;
  }
  StandOn(4);
  EXPECT_EQ(source->clip.Name(), "footstep_snow") << "an unknown ground keeps the last clip";
  // The strips reach only 5 to either side of z 0, so at z 40 there is no ground to read a tag
  // from.
  body->localPosition = {150, 1, 40};  // nothing below
  Frames(1);
  EXPECT_EQ(source->clip.Name(), "footstep_snow");
  // One start across every strip: a new clip must not restart the sound.
  EXPECT_EQ(source->playCount(), 1) << "the clip changes under the playing sound";
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(FootSteps, SoundsWhileWalkingOnTheGroundAndFasterWhileSprinting) {
  StandOn(2);
  EXPECT_FALSE(source->IsPlaying());
  Walking(true);
  Frames(1);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->pitch, 1.0f);
  sprint->isRun = true;
  Frames(1);
  EXPECT_FLOAT_EQ(source->pitch, 1.5f);
  // isWalking is still true here, so leaving the ground is by itself enough to stop the sound.
  motor->grounded = false;
  Frames(1);
  EXPECT_FALSE(source->IsPlaying()) << "in the air";
  Walking(true);
  Frames(1);
  EXPECT_TRUE(source->IsPlaying());
  Walking(false);
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(FootSteps, SwitchedOffTheSoundKeepsItsState) {
  StandOn(0);
  Walking(true);
  Frames(1);
  ASSERT_TRUE(source->IsPlaying());
  // From here on the walking flag, the sprint and the ground all change, and none of it may reach
  // the source.
  steps->SetIsActive(false);
  Walking(false);
  sprint->isRun = true;
  StandOn(2);
  Frames(5);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->clip.Name(), "footstep_dirt");
  EXPECT_FLOAT_EQ(source->pitch, 1.0f);
}

}  // namespace
}  // namespace dm
