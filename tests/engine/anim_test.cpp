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

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimatorController table;
    table.name = "Zombie";
    ASSERT_EQ(AnimatorController::Parse(kZombieTable, table), "");
    world.animation().AddController(table);
    AnimatorController calm;
    calm.name = "Calm";
    ASSERT_EQ(AnimatorController::Parse(R"({"states": [{"name": "Rest"}]})", calm), "");
    world.animation().AddController(calm);

    SceneObject& zombie = world.CreateObject("zombie");
    SceneObject& hand = world.CreateObject("hand", &zombie);
    volume = &world.CreateObject("volume", &hand);
    volume->localPosition = {0, 1, 0.3f};
    volume->AddComponent<TriggerLog>().journal = &journal;
    auto& box = volume->AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {0.4f, 0.4f, 0.4f};
    animator = &zombie.AddComponent<Animator>();
    animator->runtimeAnimatorController = "Zombie";

    SceneObject& player = world.CreateObject("player");
    player.SetPosition({0, 1, 1.6f});  // within the thrust, out of reach at rest
    player.AddComponent<CharacterController>().radius = 0.3f;
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.Step(0.02f);
  }
  int Count(const std::string& entry) const { return static_cast<int>(std::count(journal.begin(), journal.end(), entry)); }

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
  EXPECT_GT(volume->localPosition.z, 1.2f);
  Run(0.6f);  // the strike ends; the bool still holds, so it strikes again from the start
  animator->SetBool("Attack", false);
  Run(1.0f);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_NEAR(volume->localPosition.z, 0.3f, 1e-4f);
  EXPECT_EQ(animator->StateEntries("Attack"), 1);  // a state that holds is not re-entered
  EXPECT_EQ(Count("volume:enter:player"), 1);
  EXPECT_EQ(Count("volume:leave:player"), 1);

  animator->SetBool("Attack", true);
  Run(0.1f);
  animator->SetBool("Attack", false);
  Run(1.5f);
  EXPECT_EQ(Count("volume:enter:player"), 2);  // a second strike hurts again
  EXPECT_EQ(Count("volume:leave:player"), 2);
}

TEST_F(AnimatorTest, LeavingAStateEarlyPutsItsChildrenBackAtRest) {
  SceneObject* hand = animator->object().FindChild("hand");
  animator->SetBool("Walk", true);
  Run(0.24f);
  EXPECT_GT(hand->LocalEulerAngles().y, 5.0f);
  animator->SetBool("Walk", false);
  Run(0.04f);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_NEAR(glm::angle(hand->localRotation), 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, PlayEntersAStateAtOnceAndSpeedScalesTime) {
  animator->speed = 2.0f;
  world.Step(0.02f);
  EXPECT_TRUE(animator->Play("Attack"));
  EXPECT_EQ(animator->CurrentState(), "Attack");
  Run(0.26f);
  EXPECT_NEAR(animator->StateTime(), 0.52f, 1e-3f);
  EXPECT_FALSE(animator->Play("Fly"));
  EXPECT_EQ(animator->CurrentState(), "Attack");
}

TEST_F(AnimatorTest, SwappingTheControllerStartsItsDefaultStateFromRest) {
  animator->Play("Attack");
  Run(0.3f);
  ASSERT_GT(volume->localPosition.z, 0.5f);
  animator->runtimeAnimatorController = "Calm";
  world.Step(0.02f);
  EXPECT_EQ(animator->CurrentState(), "Rest");
  EXPECT_NEAR(volume->localPosition.z, 0.3f, 1e-4f);
  EXPECT_TRUE(animator->GetBool("Attack") == false);

  animator->runtimeAnimatorController = "Missing";
  world.Step(0.02f);
  EXPECT_EQ(animator->CurrentState(), "");
  world.Step(0.02f);  // reported once, not every frame
}

TEST(AnimatorControllerTest, ParseRejectsBrokenTables) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  };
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
    EXPECT_NE(AnimatorController::Parse(c.text, out).find(c.error), std::string::npos)
        << AnimatorController::Parse(c.text, out);
  }
}

TEST(AnimatorControllerTest, TracksInterpolateAndHoldTheirEnds) {
  const std::vector<AnimatorKey> keys = {{0.5f, {0, 0, 0}}, {1.5f, {2, 0, -4}}};
  EXPECT_EQ(AnimatorTrack::Sample(keys, 0.0f), glm::vec3(0, 0, 0));
  EXPECT_EQ(AnimatorTrack::Sample(keys, 1.0f), glm::vec3(1, 0, -2));
  EXPECT_EQ(AnimatorTrack::Sample(keys, 9.0f), glm::vec3(2, 0, -4));
}

// Controllers named in level data come from the asset folder's animators/ directory; names that
// would reach outside it are refused.
TEST(AnimatorControllerTest, NamedControllersLoadFromTheAssetFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("dreadmoor-anim-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "animators");
  std::ofstream(dir / "assets.json") << "{}";
  std::ofstream(dir / "animators/Zombie.json") << kZombieTable;
  std::ofstream(dir / "animators/Broken.json") << R"({"states": 3})";
  std::ofstream(dir / "Outside.json") << kZombieTable;
  {
    WorldOptions options;
    options.assetsDir = dir.string();
    World world(std::move(options));
    std::string error;
    auto table = world.animation().FindController(world, "Zombie", error);
    ASSERT_NE(table, nullptr) << error;
    EXPECT_EQ(table->states.size(), 3u);
    EXPECT_EQ(world.animation().FindController(world, "Zombie", error), table);  // read once
    EXPECT_EQ(world.animation().FindController(world, "Broken", error), nullptr);
    EXPECT_NE(error.find("\"states\" must be a list"), std::string::npos) << error;
    EXPECT_EQ(world.animation().FindController(world, "../Outside", error), nullptr);
    EXPECT_EQ(world.animation().FindController(world, "Nowhere", error), nullptr);
  }
  fs::remove_all(dir);
}

// ----- Legacy clips ----------------------------------------------------------------------------

class LegacyAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.assets().Add(Asset{"fire", "animation", "", 0.5f});
    world.assets().Add(Asset{"default", "animation", "", 2.0f});
    SceneObject& o = world.CreateObject("crosshair");
    anim = &o.AddComponent<LegacyAnimation>();
    anim->clips = {Clip("fire"), Clip("default")};
  }
  AnimationClip Clip(const std::string& name) { return AnimationClip{world.assets().Find("animation", name)}; }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) world.Step(0.01f);
  }
  World world;
  LegacyAnimation* anim = nullptr;
};

TEST_F(LegacyAnimationTest, ClipPlaysForItsLengthAtItsSpeed) {
  ASSERT_TRUE(anim->Play("fire"));
  Run(0.45f);
  EXPECT_TRUE(anim->IsPlaying("fire"));
  EXPECT_TRUE(anim->isPlaying());
  Run(0.1f);
  EXPECT_FALSE(anim->IsPlaying("fire"));
  EXPECT_FALSE(anim->isPlaying());

  anim->SetSpeed("fire", 2.0f);
  anim->Play("fire");
  Run(0.2f);
  EXPECT_TRUE(anim->IsPlaying("fire"));
  Run(0.1f);
  EXPECT_FALSE(anim->IsPlaying("fire"));
  EXPECT_EQ(anim->GetSpeed("fire"), 2.0f);
  EXPECT_EQ(anim->State("fire")->plays, 2);
}

TEST_F(LegacyAnimationTest, PlayingAnotherClipStopsTheFirstAndStopEndsThem) {
  anim->Play("default");
  Run(0.5f);
  anim->Play("default");  // already playing: carries on
  EXPECT_NEAR(anim->State("default")->time, 0.5f, 1e-4f);
  anim->Play("fire");
  EXPECT_FALSE(anim->IsPlaying("default"));
  EXPECT_EQ(anim->PlayingClip(), "fire");
  anim->Stop("fire");
  EXPECT_FALSE(anim->isPlaying());
  anim->Play("default");
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->Play("reload"));  // not among the clips
  EXPECT_FALSE(anim->IsPlaying("reload"));
}

TEST_F(LegacyAnimationTest, DefaultClipPlaysAutomaticallyAndLoopsWhenAsked) {
  SceneObject& o = world.CreateObject("panel");
  auto& panel = o.AddComponent<LegacyAnimation>();
  panel.clip = Clip("fire");
  world.Step(0.01f);
  EXPECT_TRUE(panel.IsPlaying("fire"));
  panel.State("fire")->loop = true;
  Run(2.0f);
  EXPECT_TRUE(panel.IsPlaying("fire"));
}

}  // namespace
}  // namespace dm::test
