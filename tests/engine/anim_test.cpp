// Animator state tables (transitions by bool parameters, tracks that move child objects, the
// controller swap) and the legacy clip player.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "TriggerLog.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/scene/Assets.h"
#include "engine/world/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/SceneObject.h"

namespace dm::test {
namespace {

// A zombie's table: idle, and an attack that thrusts the hand's volume 1.2 units forward and
// pulls it back within its second.
constexpr const char* kZombieTable = R"({
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 2, "loop": true},
    {"name": "Walk", "length": 1, "loop": true,
     "tracks": [{"path": "hand", "rotation": [[0, 0, 0, 0], [0.5, 0, 20, 0], [1, 0, 0, 0]]}]},
    {"name": "Attack", "length": 1, "loop": false,
     "tracks": [{"path": "hand/volume", "position": [[0, 0, 1, 0.3], [0.5, 0, 1, 1.5], [1, 0, 1, 0.3]]}]}
  ],
  "transitions": [
    {"from": "any", "to": "Attack", "when": {"Attack": true}},
    {"from": "Attack", "to": "Idle", "when": {"Attack": false}, "exitTime": true},
    {"from": "Idle", "to": "Walk", "when": {"Walk": true}},
    {"from": "Walk", "to": "Idle", "when": {"Walk": false}}
  ]})";

// Builds a zombie with a hand and, under the hand, a trigger volume that logs its contacts, plus a
// player standing in front. Animation moves the volume and physics reports the touch, so the
// journal shows whether a strike really landed.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimatorController table;
    table.name = "Zombie";
    ASSERT_EQ(AnimatorController::Parse(kZombieTable, table), "");
    world.animation().AddController(table);
    AnimatorController calm;
    calm.name = "Calm";
    // Names no default state; the swap test relies on "Rest" being entered all the same.
    ASSERT_EQ(AnimatorController::Parse(R"({"states": [{"name": "Rest"}]})", calm), "");
    world.animation().AddController(calm);

    SceneObject& zombie = world.CreateObject("zombie");
    SceneObject& hand = world.CreateObject("hand", &zombie);
    volume = &world.CreateObject("volume", &hand);
    // Equal to the first and last keys of the Attack track, so the volume neither jumps when a
    // strike begins nor when it goes back to rest.
    volume->localPosition = {0, 1, 0.3f};
    volume->AddComponent<TriggerLog>().journal = &journal;
    auto& box = volume->AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {0.4f, 0.4f, 0.4f};
    animator = &zombie.AddComponent<Animator>();
    animator->runtimeAnimatorController = "Zombie";

    SceneObject& player = world.CreateObject("player");
    // With a half depth of 0.2 the box reaches z 0.5 at rest and 1.7 at the peak of the thrust.
    // The player's near side is at 1.6 - 0.3 = 1.3, between the two.
    player.SetPosition({0, 1, 1.6f});  // within the thrust, out of reach at rest
    player.AddComponent<CharacterController>().radius = 0.3f;
  }
  void Run(float seconds) {
    // Fifty steps a second. The added 0.5 rounds to the nearest count, since a product such as
    // 0.24 * 50 may fall just under 12 in float and lose a step.
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.Step(0.02f);
  }
  // Entries must match in full, as "object:event:other".
  int Count(const std::string& entry) const { return static_cast<int>(std::count(journal.begin(), journal.end(), entry)); }

  // Declared before the world, so it is destroyed after the TriggerLog that points to it.
  std::vector<std::string> journal;
  World world;
  SceneObject* volume = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, AttackSweepsTheVolumeIntoTheTargetAndBackOncePerStrike) {
  Run(0.1f);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_TRUE(journal.empty());

  animator->SetBool("Attack", true);
  Run(0.5f);
  EXPECT_EQ(animator->CurrentState(), "Attack");
  // The track peaks at z 1.5 half a second in. The looser bound allows for a frame spent on the
  // transition: at 0.48 s the volume is at about 1.45.
  EXPECT_GT(volume->localPosition.z, 1.2f);
  Run(0.6f);  // the strike ends; the bool still holds, so it strikes again from the start
  animator->SetBool("Attack", false);
  // The way back to Idle has exitTime, so it waits for the end of the strike; the 1.1 s already
  // run have passed the state's 1 s length.
  Run(1.0f);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_NEAR(volume->localPosition.z, 0.3f, 1e-4f);
  EXPECT_EQ(animator->StateEntries("Attack"), 1);  // a state that holds is not re-entered
  EXPECT_EQ(Count("volume:enter:player"), 1);
  EXPECT_EQ(Count("volume:leave:player"), 1);

  animator->SetBool("Attack", true);
  // The bool holds for only 0.1 s, when the volume is near z 0.54 and its front still short of the
  // player. The new contact below therefore shows that exitTime lets the strike play out after the
  // bool drops.
  Run(0.1f);
  animator->SetBool("Attack", false);
  Run(1.5f);
  EXPECT_EQ(Count("volume:enter:player"), 2);  // a second strike hurts again
  EXPECT_EQ(Count("volume:leave:player"), 2);
}

TEST_F(AnimatorTest, LeavingAStateEarlyPutsItsChildrenBackAtRest) {
  SceneObject* hand = animator->object().FindChild("hand");
  animator->SetBool("Walk", true);
  // Keys are time, x, y, z, and y climbs to 20 degrees at 0.5 s, so 0.24 s gives about 9.6.
  Run(0.24f);
  EXPECT_GT(hand->LocalEulerAngles().y, 5.0f);
  animator->SetBool("Walk", false);
  // Walk to Idle has no exitTime, so two frames are enough to leave in mid-swing. Idle has no
  // tracks that would move the hand back; leaving Walk has to do it.
  Run(0.04f);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_NEAR(glm::angle(hand->localRotation), 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, PlayEntersAStateAtOnceAndSpeedScalesTime) {
  animator->speed = 2.0f;
  world.Step(0.02f);
  EXPECT_TRUE(animator->Play("Attack"));
  EXPECT_EQ(animator->CurrentState(), "Attack");
  // At double speed 0.26 s becomes 0.52 s of state time. The Attack bool was never set, yet the
  // state stays, because its way out waits for the end of the strike.
  Run(0.26f);
  EXPECT_NEAR(animator->StateTime(), 0.52f, 1e-3f);
  // An unknown state is refused with false, and the current one carries on.
  EXPECT_FALSE(animator->Play("Fly"));
  EXPECT_EQ(animator->CurrentState(), "Attack");
}

TEST_F(AnimatorTest, SwappingTheControllerStartsItsDefaultStateFromRest) {
  animator->Play("Attack");
  Run(0.3f);
  // Makes sure the volume is really out, at about 1.02 after 0.3 s; otherwise the return to rest
  // checked below would prove nothing.
  ASSERT_GT(volume->localPosition.z, 0.5f);
  animator->runtimeAnimatorController = "Calm";
  // The name is only a field, so the swap is noticed in the next step. "Rest" has no tracks, which
  // means the volume's return comes from the swap itself.
  world.Step(0.02f);
  EXPECT_EQ(animator->CurrentState(), "Rest");
  EXPECT_NEAR(volume->localPosition.z, 0.3f, 1e-4f);
  EXPECT_TRUE(animator->GetBool("Attack") == false);

  animator->runtimeAnimatorController = "Missing";
  world.Step(0.02f);
  // A controller that cannot be found leaves the animator without a state instead of keeping the
  // old one.
  EXPECT_EQ(animator->CurrentState(), "");
  world.Step(0.02f);  // reported once, not every frame
}

// A walker's table: a walk keyed for 2 units a second, a flinch that plays out unless a strike
// interrupts it.
constexpr const char* kWalkerTable = R"({
  "defaultState": "Walk",
  "states": [
    {"name": "Walk", "length": 1, "loop": true, "strideSpeed": 2},
    {"name": "Hit", "length": 0.4, "loop": false, "holds": true,
     "tracks": [{"path": "head", "rotation": [[0, 0, 0, 0], [0.1, -30, 0, 0], [0.4, 0, 0, 0]]}]},
    {"name": "Attack", "length": 1, "loop": true}
  ],
  "transitions": [
    {"from": "any", "to": "Attack", "when": {"Attack": true}, "interrupts": true},
    {"from": "any", "to": "Walk", "when": {"Walk": true}}
  ]})";

// A walker with a head to flinch, and no physics. The tests move it by hand, because its Walk
// state takes its pace from how fast the object travels.
class WalkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimatorController table;
    table.name = "Walker";
    ASSERT_EQ(AnimatorController::Parse(kWalkerTable, table), "");
    world.animation().AddController(table);
    walker = &world.CreateObject("walker");
    head = &world.CreateObject("head", walker);
    animator = &walker->AddComponent<Animator>();
    animator->runtimeAnimatorController = "Walker";
    // Stays true in every test here, so the transition from any state to Walk is always waiting.
    // Hit lasts only because it is marked as holding.
    animator->SetBool("Walk", true);
  }
  // Moves the walker along x at `speed` for `seconds` and returns how far the state's time went.
  float Walk(float speed, float seconds) {
    float advanced = 0.0f;
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) {
      // Moved before the step, so the animator sees this distance covered within the same 0.02 s.
      walker->SetPosition(walker->Position() + glm::vec3(speed * 0.02f, 0, 0));
      const float last = animator->StateTime();
      world.Step(0.02f);
      // Undoes the wrap of the looping state, whose length is 1: from 0.95 to 0.01 gives 0.06, and
      // from 0.50 to 0.52 gives 0.02. It works only while one step advances by less than a full
      // cycle.
      advanced += std::fmod(animator->StateTime() - last + 1.0f, 1.0f);
    }
    return advanced;
  }
  World world;
  SceneObject* walker = nullptr;
  SceneObject* head = nullptr;
  Animator* animator = nullptr;
};

TEST_F(WalkerTest, AStrideStatePlaysAtTheGroundSpeedOverItsStrideSpeed) {
  // The distance returned is thrown away: the speed is still settling and would blur the
  // measurement that follows. Each change of pace below gets the same lead-in.
  Walk(2.0f, 1.0f);  // the measured speed settles
  // 2 units a second over a strideSpeed of 2 plays at normal rate. At 4 the rate doubles, so half
  // a second covers a whole cycle.
  EXPECT_NEAR(Walk(2.0f, 0.5f), 0.5f, 0.03f);
  Walk(1.0f, 1.0f);
  EXPECT_NEAR(Walk(1.0f, 0.5f), 0.25f, 0.03f);  // half the pace, half the cycle
  Walk(4.0f, 1.0f);
  EXPECT_NEAR(Walk(4.0f, 0.5f), 1.0f, 0.03f);
  // Standing, it slows to its floor instead of freezing mid-stride; a teleport is no stride.
  Walk(0.0f, 1.0f);
  // The floor is 0.35 of normal rate, so half a second standing still advances about 0.175.
  EXPECT_NEAR(Walk(0.0f, 0.5f), 0.5f * 0.35f, 0.03f);
  // Fifty units in one 0.02 s frame would read as 2500 units a second if it were counted as
  // walking.
  walker->SetPosition(walker->Position() + glm::vec3(50, 0, 0));
  world.Step(0.02f);
  EXPECT_LT(animator->GroundSpeed(), 0.1f);
}

TEST_F(WalkerTest, AHoldingStatePlaysOutUnlessAnInterruptingTransitionTakesOver) {
  // Lets the walker settle into Walk first, so Play really breaks into a running state.
  world.Step(0.02f);
  ASSERT_TRUE(animator->Play("Hit"));
  // Five steps make 0.1 s, the time of the head's -30 degree key, which is about 0.52 radians.
  for (int i = 0; i < 5; ++i) world.Step(0.02f);
  EXPECT_EQ(animator->CurrentState(), "Hit");  // Walk holds, yet the flinch goes on
  EXPECT_GT(glm::angle(head->localRotation), 0.3f);  // the head jerked back
  // Brings the total to 0.42 s, just past the 0.4 s length, so the hold ends and the waiting Walk
  // transition goes through.
  for (int i = 0; i < 16; ++i) world.Step(0.02f);
  EXPECT_EQ(animator->CurrentState(), "Walk");
  EXPECT_NEAR(glm::angle(head->localRotation), 0.0f, 1e-4f);

  animator->Play("Hit");
  animator->SetBool("Attack", true);
  // One step into the flinch is enough: this transition is marked "interrupts", the one thing that
  // sets it apart from the Walk transition that had to wait.
  world.Step(0.02f);
  EXPECT_EQ(animator->CurrentState(), "Attack");
}

TEST(AnimatorControllerTest, ParseRejectsBrokenTables) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  };
  // Each table breaks one rule. The expected text is a fragment of the message, so the wording
  // around it may change.
  const std::vector<Case> cases = {
      {"not JSON", "{", "malformed JSON"},
      {"no states", R"({"defaultState": "A"})", "\"states\" must be a list"},
      {"unknown default", R"({"defaultState": "B", "states": [{"name": "A"}]})", "default state \"B\""},
      {"unknown target", R"({"states": [{"name": "A"}], "transitions": [{"to": "B"}]})", "unknown state \"B\""},
      {"short key", R"({"states": [{"name": "A", "tracks": [{"path": "x", "position": [[0, 1, 2]]}]}]})",
       "a key must be [time, x, y, z]"},
      {"condition not bool", R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "when": {"Run": 1}}]})",
       "must be true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimatorController out;
    // The second Parse only supplies the message and runs only when the check fails.
    EXPECT_NE(AnimatorController::Parse(c.text, out).find(c.error), std::string::npos)
        << AnimatorController::Parse(c.text, out);
  }
}

TEST(AnimatorControllerTest, TracksInterpolateAndHoldTheirEnds) {
  // The first key is not at time 0, so a sample at 0 lies before the track and has to hold the
  // first value. A sample at 1.0 is midway and gives half of (2, 0, -4); one at 9.0 holds the last
  // value.
  const std::vector<AnimatorKey> keys = {{0.5f, {0, 0, 0}}, {1.5f, {2, 0, -4}}};
  EXPECT_EQ(AnimatorTrack::Sample(keys, 0.0f), glm::vec3(0, 0, 0));
  EXPECT_EQ(AnimatorTrack::Sample(keys, 1.0f), glm::vec3(1, 0, -2));
  EXPECT_EQ(AnimatorTrack::Sample(keys, 9.0f), glm::vec3(2, 0, -4));
}

// Controllers named in level data come from the asset folder's animators/ directory; names that
// would reach outside it are refused.
TEST(AnimatorControllerTest, NamedControllersLoadFromTheAssetFolder) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("dreadmoor-anim-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left behind.
  fs::remove_all(dir);
  fs::create_directories(dir / "animators");
  // Lists nothing: controllers are found by their file name alone, without an entry here.
  std::ofstream(dir / "assets.json") << "{}";
  std::ofstream(dir / "animators/Zombie.json") << kZombieTable;
  std::ofstream(dir / "animators/Broken.json") << R"({"states": 3})";
  // A valid table one level up, so refusing it below can only be about the path and not about its
  // contents.
  std::ofstream(dir / "Outside.json") << kZombieTable;
  {
    WorldOptions options;
    options.assetsDir = dir.string();
    World world(std::move(options));
    std::string error;
    auto table = world.animation().FindController(world, "Zombie", error);
    ASSERT_NE(table, nullptr) << error;
    EXPECT_EQ(table->states.size(), 3u);
    // Comparing pointers shows that the second request is served from the table already loaded.
    EXPECT_EQ(world.animation().FindController(world, "Zombie", error), table);  // read once
    EXPECT_EQ(world.animation().FindController(world, "Broken", error), nullptr);
    EXPECT_NE(error.find("\"states\" must be a list"), std::string::npos) << error;
    EXPECT_EQ(world.animation().FindController(world, "../Outside", error), nullptr);
    // A missing file gives null just as a broken or refused one does.
    EXPECT_EQ(world.animation().FindController(world, "Nowhere", error), nullptr);
  }
  fs::remove_all(dir);
}

// ----- Legacy clips ----------------------------------------------------------------------------

class LegacyAnimationTest : public ::testing::Test {
 protected:
  // The last field of each asset is the clip's length in seconds, 0.5 and 2. Both are added before
  // Clip looks them up by name.
  void SetUp() override {
    world.assets().Add(Asset{"fire", "animation", "", 0.5f});
    world.assets().Add(Asset{"default", "animation", "", 2.0f});
    SceneObject& o = world.CreateObject("crosshair");
    anim = &o.AddComponent<LegacyAnimation>();
    anim->clips = {Clip("fire"), Clip("default")};
  }
  AnimationClip Clip(const std::string& name) { return AnimationClip{world.assets().Find("animation", name)}; }
  void Run(float seconds) {
    // A hundred steps a second, rounded to the nearest count.
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) world.Step(0.01f);
  }
  World world;
  LegacyAnimation* anim = nullptr;
};

TEST_F(LegacyAnimationTest, ClipPlaysForItsLengthAtItsSpeed) {
  ASSERT_TRUE(anim->Play("fire"));
  // 0.45 s is inside the 0.5 s clip; the next 0.1 s takes it past the end.
  Run(0.45f);
  EXPECT_TRUE(anim->IsPlaying("fire"));
  EXPECT_TRUE(anim->isPlaying());
  Run(0.1f);
  EXPECT_FALSE(anim->IsPlaying("fire"));
  EXPECT_FALSE(anim->isPlaying());

  // At double speed the clip is over after 0.25 s, which falls between the checks at 0.2 and 0.3
  // s.
  anim->SetSpeed("fire", 2.0f);
  anim->Play("fire");
  Run(0.2f);
  EXPECT_TRUE(anim->IsPlaying("fire"));
  Run(0.1f);
  EXPECT_FALSE(anim->IsPlaying("fire"));
  EXPECT_EQ(anim->GetSpeed("fire"), 2.0f);
  // Counts both starts; the plays carry over from one run to the next.
  EXPECT_EQ(anim->State("fire")->plays, 2);
}

TEST_F(LegacyAnimationTest, PlayingAnotherClipStopsTheFirstAndStopEndsThem) {
  anim->Play("default");
  Run(0.5f);
  anim->Play("default");  // already playing: carries on
  // A restart would have put the time back to 0.
  EXPECT_NEAR(anim->State("default")->time, 0.5f, 1e-4f);
  anim->Play("fire");
  // One clip plays at a time: starting "fire" ended "default" without a call to Stop.
  EXPECT_FALSE(anim->IsPlaying("default"));
  EXPECT_EQ(anim->PlayingClip(), "fire");
  anim->Stop("fire");
  EXPECT_FALSE(anim->isPlaying());
  anim->Play("default");
  // Without a name it stops whatever is playing.
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->Play("reload"));  // not among the clips
  EXPECT_FALSE(anim->IsPlaying("reload"));
}

TEST_F(LegacyAnimationTest, AStateStaysValidWhileTheClipsAreUnchanged) {
  // Callers may keep this pointer. Neither looking up another clip nor starting this one may move
  // the state it points to.
  const LegacyAnimation::ClipState* fire = anim->State("fire");
  ASSERT_NE(fire, nullptr);
  ASSERT_NE(anim->State("default"), nullptr);  // another look-up does not move the first
  anim->Play("fire");
  EXPECT_EQ(fire, anim->State("fire"));
  EXPECT_TRUE(fire->playing);
  EXPECT_EQ(fire->plays, 1);
}

TEST_F(LegacyAnimationTest, AClipWithTracksPosesChildrenWhileItPlaysAndPutsThemBack) {
  SceneObject& slide = world.CreateObject("slide", &anim->object());
  // The same y as in the clip's keys, so only z changes while the clip plays and both can be
  // compared with rest afterwards.
  slide.localPosition = {0, 0.02f, 0};
  std::vector<AnimatorTrack> tracks;
  ASSERT_EQ(ParseClipTracks(R"({"tracks": [{"path": "slide",
      "position": [[0, 0, 0.02, 0], [0.1, 0, 0.02, -0.03], [0.5, 0, 0.02, 0]]}]})", tracks), "");
  // Tied to the clip by name, which spares the test a file in the asset folder.
  world.animation().AddClipTracks("fire", tracks);

  anim->Play("fire");
  // Reaches the key at 0.1 s, where z is -0.03.
  Run(0.1f);
  EXPECT_NEAR(slide.localPosition.z, -0.03f, 1e-3f);  // the slide runs back on the shot
  Run(0.5f);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(slide.localPosition.z, 0.0f, 1e-5f);
  EXPECT_NEAR(slide.localPosition.y, 0.02f, 1e-5f);

  anim->Play("fire");
  Run(0.1f);
  anim->Play("default");  // a clip without tracks: the slide goes home at once
  // At 0.12 s "fire" would still hold the slide well back, so only the change of clip can have
  // sent it home.
  Run(0.02f);
  EXPECT_NEAR(slide.localPosition.z, 0.0f, 1e-5f);
}

TEST(ClipTracksTest, ClipFilesLoadFromTheAssetFolderAndBrokenOnesMoveNothing) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("dreadmoor-clips-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "animators" / "clips");
  std::ofstream(dir / "assets.json") << "{}";
  std::ofstream(dir / "animators" / "clips" / "kick.json") << R"({"tracks": [{"path": "a", "rotation": [[0, 5, 0, 0]]}]})";
  // Its key has two numbers instead of four, so the file is there but cannot be used.
  std::ofstream(dir / "animators" / "clips" / "bad.json") << R"({"tracks": [{"path": "a", "rotation": [[0, 5]]}]})";
  WorldOptions options;
  options.assetsDir = dir.string();
  World world(std::move(options));
  // Clip tracks are looked up by bare name in animators/clips, without the extension.
  const auto* kick = world.animation().ClipTracks(world, "kick");
  ASSERT_NE(kick, nullptr);
  EXPECT_EQ(kick->at(0).path, "a");
  EXPECT_EQ(world.animation().ClipTracks(world, "bad"), nullptr);
  EXPECT_EQ(world.animation().ClipTracks(world, "absent"), nullptr);
  // This path leads back to the valid kick.json, so null shows that the name itself is refused and
  // not that the file was missing.
  EXPECT_EQ(world.animation().ClipTracks(world, "../clips/kick"), nullptr);  // names stay in the folder
  fs::remove_all(dir);
}

TEST_F(LegacyAnimationTest, DefaultClipPlaysAutomaticallyAndLoopsWhenAsked) {
  SceneObject& o = world.CreateObject("panel");
  auto& panel = o.AddComponent<LegacyAnimation>();
  // Sets only the default clip: there is no clips list and no call to Play, so the start seen
  // after one step is automatic.
  panel.clip = Clip("fire");
  world.Step(0.01f);
  EXPECT_TRUE(panel.IsPlaying("fire"));
  panel.State("fire")->loop = true;
  // Two seconds are four times the clip's 0.5 s length; without the loop flag it would have ended
  // long before.
  Run(2.0f);
  EXPECT_TRUE(panel.IsPlaying("fire"));
}

}  // namespace
}  // namespace dm::test
