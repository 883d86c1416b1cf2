// The frame order, object lookups, weak references, destroys, messages and deferred calls.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"

namespace dm::test {
namespace {

// Recorders made by Add share one journal, so the tests can compare the order of hooks across
// objects.
class WorldTest : public ::testing::Test {
 protected:
  // The label and journal are set after AddComponent returns. On an active object OnCreate has
  // already run by then with a null journal, so "create" is not recorded for recorders made here.
  Recorder& Add(const std::string& name, const std::string& label) {
    SceneObject& o = world.CreateObject(name);
    auto& r = o.AddComponent<Recorder>();
    r.label = label;
    r.journal = &journal;
    return r;
  }
  std::vector<std::string> journal;  // declared first: the world's OnDestroy calls write to it
  World world;
};

TEST_F(WorldTest, HooksRunInTheDocumentedOrder) {
  Add("a", "a");
  Add("b", "b");
  journal.clear();  // creation happened at AddComponent
  world.time().fixedDeltaTime = 0.01f;
  world.Step(0.015f);  // one fixed step fits
  // Each hook runs on all components before the next hook begins, and within a hook the components
  // go in creation order.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:start", "b:start", "a:input", "b:input", "a:fixed", "b:fixed",
                                               "a:frame", "b:frame", "a:gui", "b:gui"}));
  journal.clear();
  // Even with the 0.005 s left from the last frame this makes 0.009 s, still short of one 0.01 s
  // fixed step.
  world.Step(0.004f);  // no fixed step this frame
  EXPECT_EQ(journal, (std::vector<std::string>{"a:input", "b:input", "a:frame", "b:frame", "a:gui", "b:gui"}));
}

TEST_F(WorldTest, CreatedDuringAFrameStartsBeforeItsFirstFrame) {
  // Frames of 0.01 s never fill a 1 s fixed step here, which keeps "fixed" out of the expected
  // list.
  world.time().fixedDeltaTime = 1.0f;
  Add("a", "a");
  world.Step(0.01f);
  journal.clear();
  SceneObject& o = world.CreateObject("late");
  auto& late = o.AddComponent<Recorder>();  // created at once, before the next frame
  EXPECT_TRUE(late.IsEnabled());
  late.label = "late";
  late.journal = &journal;
  world.Step(0.01f);
  // The newcomer's start comes before even a's input; after that it takes its turn behind a in
  // each hook.
  EXPECT_EQ(journal, (std::vector<std::string>{"late:start", "a:input", "late:input", "a:frame", "late:frame", "a:gui",
                                               "late:gui"}));
}

TEST_F(WorldTest, InactiveObjectsWaitForActivationToBeCreated) {
  SceneObject& parent = world.CreateObject("parent");
  // Done before the child exists, so the child is inactive from birth through its parent and its
  // OnCreate is held back.
  parent.SetActive(false);
  SceneObject& child = world.CreateObject("child", &parent);
  auto& r = child.AddComponent<Recorder>();
  r.label = "child";
  r.journal = &journal;
  world.time().fixedDeltaTime = 1.0f;
  world.Step(0.01f);
  EXPECT_TRUE(journal.empty());
  parent.SetActive(true);
  world.Step(0.01f);
  // Here "create" does appear, unlike with Add: the journal was already set when activation
  // finally let the hook run.
  EXPECT_EQ(journal, (std::vector<std::string>{"child:create", "child:start", "child:input", "child:frame", "child:gui"}));
}

TEST_F(WorldTest, FindsByNameAndTagInCreationOrder) {
  for (const char* name : {"z1", "hidden", "z2", "other", "z3"}) {
    SceneObject& o = world.CreateObject(name);
    o.tag = std::string(name) == "other" ? "Player" : "Zombie";
  }
  // "hidden" carries the Zombie tag too, so its absence from the list below shows that the tag
  // search skips inactive objects.
  world.FindObjectIncludingInactive("hidden")->SetActive(false);
  std::vector<std::string> names;
  for (SceneObject* o : world.FindObjectsWithTag("Zombie")) names.push_back(o->name);
  EXPECT_EQ(names, (std::vector<std::string>{"z1", "z2", "z3"}));
  EXPECT_EQ(world.FindObject("hidden"), nullptr);
  EXPECT_NE(world.FindObjectIncludingInactive("hidden"), nullptr);
  EXPECT_EQ(world.FindObjectWithTag("Player")->name, "other");
}

TEST_F(WorldTest, ChildrenByIndexAndPath) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& a = world.CreateObject("a", &root);
  SceneObject& b = world.CreateObject("b", &a);
  EXPECT_EQ(root.Child(0), &a);
  // An index past the end gives null. b does not count, being a child of a and not of root.
  EXPECT_EQ(root.Child(1), nullptr);
  EXPECT_EQ(root.FindChild("a/b"), &b);
  EXPECT_EQ(b.Parent(), &a);
  root.localPosition = {1, 0, 0};
  a.localPosition = {0, 2, 0};
  // Nothing is rotated or scaled, so b's world position is the plain sum of its parents' offsets:
  // (1, 0, 0) + (0, 2, 0).
  EXPECT_FLOAT_EQ(b.Position().x, 1.0f);
  EXPECT_FLOAT_EQ(b.Position().y, 2.0f);
}

TEST_F(WorldTest, DestroyTakesEffectAtTheEndOfTheFrameAndReferencesReadAsNone) {
  Recorder& r = Add("victim", "v");
  // After the destroy this raw pointer dangles; only the Ref values may be asked whether the
  // object still exists.
  SceneObject* object = &r.object();
  Ref<SceneObject> objectRef(object);
  Ref<Recorder> componentRef(&r);
  world.Step(0.01f);
  journal.clear();
  world.Destroy(object);
  EXPECT_TRUE(objectRef);  // still there until the frame ends
  EXPECT_EQ(world.FindObject("victim"), object);
  world.Step(0.01f);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(componentRef.get(), nullptr);
  EXPECT_EQ(world.FindObject("victim"), nullptr);
  EXPECT_EQ(journal.back(), "v:destroy");
  // Following a dead reference throws instead of touching freed memory, while get() just returns
  // null.
  EXPECT_THROW(componentRef->Ping(), MissingReference);
}

TEST_F(WorldTest, DestroyingAParentTakesItsChildren) {
  SceneObject& parent = world.CreateObject("parent");
  SceneObject& child = world.CreateObject("child", &parent);
  Ref<SceneObject> childRef(&child);
  // Only the parent is named; the child has to go with it.
  world.Destroy(&parent);
  world.Step(0.01f);
  EXPECT_FALSE(childRef);
}

TEST_F(WorldTest, DelayedDestroyUsesScaledTime) {
  SceneObject& corpse = world.CreateObject("corpse");
  Ref<SceneObject> ref(&corpse);
  world.Destroy(&corpse, 1.0f);
  // Set after Destroy was called and still in force, so the delay is counted down in scaled time
  // as frames pass, not turned into a fixed moment beforehand. Each frame takes 0.05 s off it.
  world.time().timeScale = 0.5f;
  for (int i = 0; i < 19; ++i) world.Step(0.1f);  // 0.95 s of game time
  EXPECT_TRUE(ref);
  world.Step(0.1f);
  // Twenty frames land exactly on 1.0 s; one more keeps float rounding from deciding the result.
  world.Step(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(WorldTest, MessagesReachEveryReceiverAndReportAMissingOne) {
  SceneObject& o = world.CreateObject("o");
  auto& first = o.AddComponent<Recorder>();
  // A second component of the same type, to show that a message does not stop at the first
  // receiver.
  auto& second = o.AddComponent<Recorder>();
  EXPECT_TRUE(world.SendMessage(o, "Ping"));
  EXPECT_EQ(first.pings, 1);
  EXPECT_EQ(second.pings, 1);
  EXPECT_TRUE(world.SendMessage(o, "Take", {Value(7)}));
  EXPECT_EQ(second.lastArgument, 7);

  SceneObject& empty = world.CreateObject("empty");
  EXPECT_FALSE(world.SendMessage(empty, "Ping", {}, /*requireReceiver=*/false));
  // Checked before the call that does require a receiver, because the log keeps its lines and
  // would match afterwards.
  EXPECT_FALSE(world.log().Contains("SendMessage Ping has no receiver on 'empty'"));
  EXPECT_FALSE(world.SendMessage(empty, "Ping", {}, /*requireReceiver=*/true));
  EXPECT_TRUE(world.log().Contains("SendMessage Ping has no receiver on 'empty'"));
}

TEST_F(WorldTest, CallByNameChecksArguments) {
  Recorder& r = Add("o", "o");
  // An empty string means success. A wrong argument type, a missing argument and an unknown method
  // each return a message instead.
  EXPECT_EQ(world.CallMethod(r, "Take", {Value(3)}), "");
  EXPECT_EQ(r.lastArgument, 3);
  EXPECT_NE(world.CallMethod(r, "Take", {Value("three")}), "");
  EXPECT_NE(world.CallMethod(r, "Take", {}), "");
  EXPECT_NE(world.CallMethod(r, "Missing", {}), "");
}

TEST_F(WorldTest, DeferredAndRepeatingCallsRunByName) {
  Recorder& r = Add("o", "o");
  r.CallLater("Ping", 0.5f);
  // Four frames reach 0.4 s, short of the 0.5 s delay; the fifth makes the call due.
  for (int i = 0; i < 4; ++i) world.Step(0.1f);
  EXPECT_EQ(r.pings, 0);
  world.Step(0.1f);
  EXPECT_EQ(r.pings, 1);
  world.Step(1.0f);
  EXPECT_EQ(r.pings, 1);  // once only

  r.CallRepeating("Ping", 0.0f, 0.25f);
  for (int i = 0; i < 10; ++i) world.Step(0.1f);  // due at 0, .25, .5, .75, 1.0
  // The 1 is the earlier CallLater ping. The first repeat is due without delay, so one second at
  // 0.25 s holds five calls, not four.
  EXPECT_EQ(r.pings, 1 + 5);
  EXPECT_TRUE(r.IsCallPending("Ping"));
  r.CancelCalls("Ping");
  world.Step(1.0f);
  EXPECT_EQ(r.pings, 6);
  // Without a name it asks about pending calls of any method.
  EXPECT_FALSE(r.IsCallPending());
}

TEST_F(WorldTest, DeferredCallsEndWithTheirComponent) {
  Recorder& r = Add("o", "o");
  r.CallRepeating("Ping", 0.1f, 0.1f);
  world.Destroy(&r.object());
  // At 0.05 s the first call is not due yet, so the component is gone before the call's time
  // comes. The five frames after it pass several due times, and none may leave an error in the
  // log.
  world.Step(0.05f);
  for (int i = 0; i < 5; ++i) world.Step(0.1f);
  EXPECT_FALSE(world.log().Contains("Deferred call"));
}

TEST_F(WorldTest, AFollowedMissingReferenceIsLoggedNotFatal) {
  SceneObject& o = world.CreateObject("o");
  auto& r = o.AddComponent<Recorder>();
  Ref<Recorder> gone;
  // Guarded catches what the call throws and logs it with the component type, the hook name given
  // here and the object's name.
  world.Guarded(r, "OnFrame", [&] { gone->Ping(); });
  // Has to be an ASSERT: back() on an empty list is undefined.
  ASSERT_FALSE(world.log().Lines().empty());
  EXPECT_NE(world.log().Lines().back().find("Error in Recorder.OnFrame on 'o'"), std::string::npos);
}

TEST(WorldsSideBySide, KeepTheirOwnState) {
  World a, b;
  a.CreateObject("only in a");
  a.random().Seed(5);
  b.random().Seed(5);
  // Both worlds were seeded before either drew a number. With one shared generator these would be
  // its first and second draws, which need not match.
  EXPECT_EQ(a.random().Range(0, 1000), b.random().Range(0, 1000));
  EXPECT_NE(a.FindObject("only in a"), nullptr);
  EXPECT_EQ(b.FindObject("only in a"), nullptr);
  a.Step(0.5f);
  EXPECT_DOUBLE_EQ(b.time().time, 0.0);
}

}  // namespace
}  // namespace dm::test
