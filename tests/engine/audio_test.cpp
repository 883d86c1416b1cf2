// The headless audio backend: playback by clip length, one-shots, volume and pitch.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Assets.h"
#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"

namespace dm::test {
namespace {

// Drives one AudioSource in a World stepped by hundredths of a second and checks what it reports.
// Each test gets a new World with two clips, step of 0.4 s and shot of 0.25 s, and a source on one
// object. A test sets the source's fields, starts a sound and advances the world through Run,
// because a clip runs out only as the world steps. Results are read from the source and, for
// one-shots, from the world's audio history too.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.assets().Add(Asset{"step", "clip", "", 0.4f});
    world.assets().Add(Asset{"shot", "clip", "", 0.25f});
    SceneObject& o = world.CreateObject("feet");
    source = &o.AddComponent<AudioSource>();
  }
  AudioClip Clip(const std::string& name) { return AudioClip{world.assets().Find("clip", name)}; }
  // Adding a half rounds to the nearest step: 0.45 gives 45 steps, and a float product just under
  // a whole number loses none in the cast.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) world.Step(0.01f);
  }
  World world;
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, ClipPlaysForItsLengthTimesItsPitchOrLoops) {
  struct Case {
    const char* name;
    float pitch;
    bool loop;
    float stillPlayingAt;
    float stoppedAt;  // negative: never stops
  };
  // The clip ends after 0.4 / pitch seconds, so each pair of times brackets that end: 0.4 at pitch
  // 1, 0.2 at pitch 2. The loop is checked after seven full rounds.
  const std::vector<Case> cases = {
      {"once", 1.0f, false, 0.35f, 0.45f},
      {"double pitch", 2.0f, false, 0.15f, 0.25f},
      {"looping", 1.0f, true, 3.0f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    source->pitch = c.pitch;
    source->loop = c.loop;
    source->clip = Clip("step");
    source->Play();
    Run(c.stillPlayingAt);
    EXPECT_TRUE(source->IsPlaying());
    if (c.stoppedAt > 0) {
      Run(c.stoppedAt - c.stillPlayingAt);
      EXPECT_FALSE(source->IsPlaying());
    }
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
  }
}

TEST_F(AudioTest, SlowGameTimeDoesNotStretchSounds) {
  source->clip = Clip("step");
  source->Play();
  // At this scale 0.45 s of steps is only 0.045 s of game time, so the clip can end only by
  // unscaled time.
  world.time().timeScale = 0.1f;
  Run(0.45f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndAreCounted) {
  source->clip = Clip("step");
  source->loop = true;
  source->Play();
  source->PlayOneShot(Clip("shot"), 0.5f);
  // The first shot lasts until 0.25 s and the second, started at 0.1 s, until 0.35 s. The counts
  // are read at 0.1, 0.3 and 0.4 s.
  Run(0.1f);
  source->PlayOneShot(Clip("shot"), 2.0f);  // the scale is cut to 1
  EXPECT_EQ(source->ActiveOneShots(), 2);
  Run(0.2f);
  EXPECT_EQ(source->ActiveOneShots(), 1);
  Run(0.1f);
  EXPECT_EQ(source->ActiveOneShots(), 0);
  EXPECT_TRUE(source->IsPlayingClip());
  EXPECT_EQ(source->oneShotCount(), 2);
  EXPECT_EQ(world.audio().TotalOneShots(), 2);

  const auto& history = world.audio().History();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].clip, "step");
  EXPECT_FALSE(history[0].oneShot);
  EXPECT_EQ(history[1].clip, "shot");
  EXPECT_FLOAT_EQ(history[1].volume, 0.5f);
  EXPECT_FLOAT_EQ(history[2].volume, 1.0f);
  EXPECT_NEAR(history[2].time - history[1].time, 0.1, 1e-6);

  source->PlayOneShot(Clip("shot"), 1.0f);
  source->Stop();  // the one-shots too
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, VolumeStaysWithinZeroAndOne) {
  struct Case {
    float set;
    float read;
  };
  // NAN needs its own case: it fails every comparison, so a plain clamp could let it through.
  for (const Case& c : std::vector<Case>{{-1.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {7.0f, 1.0f}, {NAN, 0.0f}}) {
    SCOPED_TRACE(c.set);
    source->volume = c.set;
    EXPECT_EQ(source->volume, c.read);
  }
  source->volume = 0.8f;
  source->volume += 0.5f;
  EXPECT_EQ(source->volume, 1.0f);
  const FieldInfo* field = source->Type().FindField("volume");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->load(*source, Value(3.5), world.Context()), "");  // level data is clamped too
  EXPECT_EQ(source->volume, 1.0f);
  source->mute = true;
  EXPECT_EQ(source->Audibility(), 0.0f);
}

TEST_F(AudioTest, DisabledSourceDoesNotPlayAndStopsWhenSwitchedOff) {
  source->clip = Clip("step");
  source->loop = true;
  source->Play();
  world.Step(0.01f);
  source->SetEnabled(false);
  world.Step(0.01f);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  source->SetEnabled(true);
  // The source is enabled again here, so only the empty clip keeps it silent.
  source->clip = AudioClip{};
  source->Play();  // nothing to play
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, PlayOnAwakePlaysTheClipWhenTheObjectAppears) {
  SceneObject& o = world.CreateObject("scream");
  // Inactive before the component is added, so the clip can be set before the source awakes.
  o.SetActive(false);
  auto& s = o.AddComponent<AudioSource>();
  s.clip = Clip("shot");
  EXPECT_FALSE(s.IsPlaying());
  o.SetActive(true);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(s.playCount(), 1);
}

}  // namespace
}  // namespace dm::test
