// What a zombie sounds like: groans 3 to 6 seconds apart at a pitch of their own, steps while
// it moves, a scream as the chase starts and a grunt as it strikes (each once).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/enemies/ZombieVoice.h"
#include "tests/game/enemies/ZombieFixture.h"

namespace dm {
namespace {

class ZombieVoiceTest : public testing::ZombieFixture {
 protected:
  // Start times of the voice's sounds whose clip begins with `prefix` (the brain's own
  // periodic scream comes from another source).
  std::vector<double> Starts(const std::string& prefix) {
    std::vector<double> out;
    for (const AudioSystem::Event& e : world.audio().History())
      if (e.object == "Voice" && e.clip.rfind(prefix, 0) == 0) out.push_back(e.time);
    return out;
  }
};

TEST_F(ZombieVoiceTest, ItGroansEveryThreeToSixSecondsAtAPitchOfItsOwn) {
  PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0});
  AudioSource* voice = zombie.GetComponent<ZombieVoice>()->voice.get();
  ASSERT_NE(voice, nullptr);
  std::vector<float> pitches;
  for (int i = 0; i < 2000; ++i) {  // 40 seconds
    const int before = voice->playCount();
    Frames(1);
    if (voice->playCount() != before) pitches.push_back(voice->pitch);
  }
  const std::vector<double> groans = Starts("zombie_groan");
  ASSERT_GE(groans.size(), 6u);
  for (size_t i = 1; i < groans.size(); ++i) {
    EXPECT_GE(groans[i] - groans[i - 1], 3.0 - 1e-6);
    EXPECT_LE(groans[i] - groans[i - 1], 6.0 + 0.05);
  }
  ASSERT_EQ(pitches.size(), groans.size());
  for (float p : pitches) {
    EXPECT_GE(p, 0.85f);
    EXPECT_LE(p, 1.15f);
  }
  EXPECT_GT(*std::max_element(pitches.begin(), pitches.end()) - *std::min_element(pitches.begin(), pitches.end()), 0.02f)
      << "not the same groan every time";
}

TEST_F(ZombieVoiceTest, ItScreamsWhenTheChaseStartsGruntsAsItStrikesAndShufflesWhileItMoves) {
  AddWanderPoint({0, 0, -20});
  PogrelZombieIAOffline& zombie = AddZombie({0, 0, 0}, 100.0f);
  SceneObject& player = AddPlayer("Player", {0, 0, 50});
  AudioSource* steps = zombie.GetComponent<ZombieVoice>()->steps.get();
  Seconds(2);
  EXPECT_TRUE(Starts("scream").empty()) << "nobody near: no scream";
  player.SetPosition({0, 0, 10});
  Seconds(2);
  EXPECT_EQ(Starts("scream").size(), 1u) << "once, as it notices him";
  player.SetPosition({0, 0, 1.2f});
  Seconds(1);
  EXPECT_EQ(Starts("zombie_grunt").size(), 1u);

  EXPECT_FALSE(steps->IsPlayingClip()) << "standing still";
  for (int i = 0; i < 20; ++i) {
    zombie.object().SetPosition({0.04f * static_cast<float>(i), 0, 0});
    Frames(1);
  }
  EXPECT_TRUE(steps->IsPlayingClip()) << "walking";
  Frames(3);
  EXPECT_FALSE(steps->IsPlayingClip()) << "and still again";
}

}  // namespace
}  // namespace dm
