// Timed routines: their waits, their owner's lifetime, and stopping them.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace dm::test {
namespace {

// Gives each test a world with one active object whose Recorder starts the routines. The recorder
// has no journal unless a test sets one, so steps holds just what the routines push.
class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override { owner = &world.CreateObject("owner").AddComponent<Recorder>(); }
  // dt is unscaled time; the world's timeScale is applied on top of it.
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  std::vector<std::string> steps;  // declared first: it outlives the world's components
  World world;
  Recorder* owner = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWait) {
  // The list is passed as a parameter, not captured: the lambda object dies at the end of this
  // statement, and captures would die with it, while the coroutine keeps its own parameters across
  // waits.
  owner->StartRoutine([](std::vector<std::string>& s) -> Routine {
    s.push_back("begin");
    co_await NextFrame();
    s.push_back("next");
  }(steps));
  // Checked before any frame has run, so the part up to the first wait must have run inside
  // StartRoutine.
  EXPECT_EQ(steps, std::vector<std::string>{"begin"});
  Frames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"begin", "next"}));
}

TEST_F(RoutineTest, WaitSecondsFollowsScaledTime) {
  // Each 0.1 s frame now adds 0.05 s of game time, so a 1 s wait takes 20 frames instead of 10.
  world.time().timeScale = 0.5f;
  owner->StartRoutine([](std::vector<std::string>& s) -> Routine {
    co_await WaitSeconds(1.0f);
    s.push_back("done");
  }(steps));
  Frames(19);  // 0.95 s of game time
  EXPECT_TRUE(steps.empty());
  Frames(1);  // 1.0 s
  EXPECT_EQ(steps, std::vector<std::string>{"done"});
}

TEST_F(RoutineTest, NeverEndsAtTimeScaleZero) {
  world.time().timeScale = 0.0f;
  owner->StartRoutine([](std::vector<std::string>& s) -> Routine {
    co_await WaitSeconds(0.1f);
    s.push_back("done");
  }(steps));
  // That is 10 s of unscaled time against a 0.1 s wait, but each frame adds zero game time.
  Frames(100);
  EXPECT_TRUE(steps.empty());
}

TEST_F(RoutineTest, EndOfFrameComesAfterTheGui) {
  owner->label = "o";
  owner->journal = &steps;
  world.time().fixedDeltaTime = 1.0f;  // keep fixed steps out of this frame's journal
  Frames(1);
  // The first frame ran the start hook and its own input, frame and gui; dropping them leaves just
  // the frame under test.
  steps.clear();
  owner->StartRoutine([](std::vector<std::string>& s) -> Routine {
    co_await EndOfFrame();
    s.push_back("end of frame");
  }(steps));
  Frames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"o:input", "o:frame", "o:gui", "end of frame"}));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
  // Shared between the test and the routine, so the test can change it from outside, and its use
  // count shows whether the routine has let go of its copies.
  auto flag = std::make_shared<bool>(false);
  owner->StartRoutine([](std::shared_ptr<bool> f, std::vector<std::string>& s) -> Routine {
    WaitUntil flagSet([f] { return *f; });  // named: see the note on temporaries in Routine.h
    co_await flagSet;
    s.push_back("condition met");
  }(flag, steps));
  Frames(3);
  EXPECT_TRUE(steps.empty());
  *flag = true;
  Frames(1);
  EXPECT_EQ(steps, std::vector<std::string>{"condition met"});
  // The parameter and the condition's capture each held a copy. A count of 1 means the finished
  // coroutine's frame was destroyed and not merely left idle.
  EXPECT_EQ(flag.use_count(), 1) << "the routine's copies are gone";
}

TEST_F(RoutineTest, NestedRoutinesResumeTheirCaller) {
  struct Script {
    static Routine Inner(std::vector<std::string>& s) {
      s.push_back("inner");
      co_await NextFrame();
      s.push_back("inner done");
    }
    static Routine Outer(std::vector<std::string>& s) {
      // Inner runs at once to its own wait, so "inner" is pushed before the first frame. When
      // Inner finishes, Outer goes on in that same frame, which is why one frame is enough for all
      // three entries.
      co_await Inner(s);
      s.push_back("outer done");
    }
  };
  owner->StartRoutine(Script::Outer(steps));
  Frames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

// Each way a routine can end early leaves it unresumed.
struct EndCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  // A plain function pointer, so the lambdas given for it cannot capture; what they need comes in
  // as arguments.
  void (*end)(World&, Recorder&, RoutineHandle);
};

class RoutineEndTest : public RoutineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEndTest, EndsWithoutResuming) {
  const RoutineHandle handle = owner->StartRoutine([](std::vector<std::string>& s) -> Routine {
    co_await WaitSeconds(0.2f);
    s.push_back("resumed");
  }(steps));
  GetParam().end(world, *owner, handle);
  // Ten frames make 1 s, well past the 0.2 s wait, so a routine that was still alive would have
  // pushed its entry.
  Frames(10);
  EXPECT_TRUE(steps.empty());
  // Staying silent is not enough: the scheduler must also have dropped the routine.
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutineEndTest,
                         ::testing::Values(
                             EndCase{"StoppedByHandle", [](World&, Recorder& r, RoutineHandle h) { r.StopRoutine(h); }},
                             EndCase{"StopAll", [](World&, Recorder& r, RoutineHandle) { r.StopAllRoutines(); }},
                             EndCase{"ObjectDeactivated",
                                     [](World&, Recorder& r, RoutineHandle) { r.object().SetActive(false); }},
                             EndCase{"ParentDeactivated",
                                     [](World& w, Recorder& r, RoutineHandle) {
                                       // The owner's own active flag is left alone here; it goes
                                       // inactive only through its new parent.
                                       SceneObject& parent = w.CreateObject("parent");
                                       r.object().SetParent(&parent);
                                       parent.SetActive(false);
                                     }},
                             EndCase{"ObjectDestroyed",
                                     [](World& w, Recorder& r, RoutineHandle) { w.Destroy(&r.object()); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, ARoutineMayStopItself) {
  Recorder* self = owner;
  owner->StartRoutine([](Recorder& r, std::vector<std::string>& s) -> Routine {
    co_await NextFrame();
    r.StopAllRoutines();
    s.push_back("after stop");  // runs: stopping takes effect at the next wait
    co_await NextFrame();
    s.push_back("never");
  }(*self, steps));
  // The first frame reaches the stop; a second would push "never" if the stop had been lost.
  Frames(3);
  EXPECT_EQ(steps, std::vector<std::string>{"after stop"});
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  owner->object().SetActive(false);
  const RoutineHandle h = owner->StartRoutine([](std::vector<std::string>& s) -> Routine {
    s.push_back("ran");
    // Makes the lambda a coroutine although it never waits. Had it been started, "ran" would
    // already be in the list when StartRoutine returned.
    co_return;
  }(steps));
  EXPECT_FALSE(h);
  EXPECT_TRUE(steps.empty());
}

TEST_F(RoutineTest, AnErrorEndsOnlyThatRoutine) {
  owner->StartRoutine([]() -> Routine {
    co_await NextFrame();
    // An empty reference throws when followed. The exception must end up in the log and not escape
    // from Step.
    Ref<Recorder> none;
    none->Ping();
  }());
  Frames(2);
  EXPECT_TRUE(world.log().Contains("Routine of Recorder stopped: a reference to a missing or destroyed object was used"));
}

TEST_F(RoutineTest, WaitsForAnAsynchronousLoad) {
  auto load = world.scenes().LoadSceneAsync("Campaña");
  owner->object().SetActive(true);
  std::vector<float> seen;
  // The owner is destroyed by the scene switch, so the routine runs on an object of the new
  // scene's world only until then: it records progress while waiting.
  owner->StartRoutine([](std::shared_ptr<SceneLoad> l, std::vector<float>& p) -> Routine {
    // The shared pointer in the routine's frame keeps the load object alive for this check,
    // whatever happens to the scene.
    while (!l->isDone) {
      p.push_back(l->progress);
      co_await NextFrame();
    }
  }(load, seen));
  Frames(20);
  EXPECT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_EQ(world.scenes().ActiveSceneName(), "Campaña");
  // Values sampled before isDone must not pass 0.9; the full 1.0 belongs to a finished load.
  for (float p : seen) EXPECT_LE(p, 0.9f);
}

}  // namespace
}  // namespace dm::test
