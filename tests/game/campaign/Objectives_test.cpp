// Objective items and their counter, and the marker that points at the objective.

#include <glm/gtc/quaternion.hpp>

#include "CampaignWorld.h"
#include "engine/input/Input.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/ui/Image.h"
#include "game/campaign/CollectObject.h"
#include "game/campaign/Localization.h"
#include "game/campaign/ObjetiveManagerOffline.h"
#include "game/player/PressEtoGet.h"

namespace dm {
namespace {

class ObjectiveItems : public testing::CampaignWorld {
 protected:
  // Makes an item wired to the shared prompt and counter. The radius of 1.5 matters to the tests:
  // with items 10 units apart, a player standing on one is well outside the other.
  CollectObject& Item(const std::string& name, const glm::vec3& at) {
    SceneObject& o = Object(name, at);
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 1.5f;
    auto& item = o.AddComponent<CollectObject>();
    item.press = Ref<PressEtoGet>(&prompt);
    item.useObjetiveManager = true;
    item.man = Ref<ObjetiveManagerOffline>(&counter);
    return item;
  }
  // The button is held for one frame and then released, so two calls in a row count as two
  // separate presses and not as one long one.
  void PressGet() {
    world.input().SetButton("Get", true);
    Frames(1);
    world.input().SetButton("Get", false);
  }

  SceneObject& button = Object("GetButton", {}, false);
  // Members are initialised in the order they are declared, and a reference must be bound at once,
  // hence the lambdas called in place. The button has to stand above the prompt, and the gate and
  // the way above the counter, because the lambdas take their addresses.
  PressEtoGet& prompt = [this]() -> PressEtoGet& {
    auto& p = Object("Prompt").AddComponent<PressEtoGet>();
    p.getButton = Ref<SceneObject>(&button);
    return p;
  }();
  SceneObject& gate = Object("Gate");
  SceneObject& way = Object("Way", {}, false);
  ObjetiveManagerOffline& counter = [this]() -> ObjetiveManagerOffline& {
    auto& c = Object("Counter").AddComponent<ObjetiveManagerOffline>();
    c.Objs = true;
    c.activeObjs = {Ref<SceneObject>(&way)};
    c.deactiveObjs = {Ref<SceneObject>(&gate)};
    return c;
  }();
  SceneObject& player = Player({0, 1, -30});
};

TEST_F(ObjectiveItems, TwoItemsCompleteTheCounterInTheFrameTheSecondCounts) {
  CollectObject& first = Item("Key1", {0, 1, 0});
  Item("Key2", {0, 1, 10});
  player.SetPosition({0, 1, 0});
  Frames(2);
  EXPECT_TRUE(prompt.isactive || button.ActiveSelf()) << "the prompt was told";
  PressGet();
  // Walking away within the 2 seconds does not stop the collection.
  player.SetPosition({0, 1, -30});
  // The wait is 2 seconds: 1.9 seconds after the frame of the press the item is still there, and
  // at 2.02 it is gone.
  Seconds(1.9f);
  EXPECT_TRUE(first.object().ActiveSelf());
  Seconds(0.12f);
  EXPECT_FALSE(first.object().ActiveSelf());
  EXPECT_EQ(counter.objetives, 1);
  EXPECT_TRUE(gate.ActiveSelf()) << "one of two switches nothing";

  player.SetPosition({0, 1, 10});
  Frames(2);
  PressGet();
  PressGet();  // a second press on the same item counts once
  int frames = 0;
  while (counter.objetives < 2 && frames++ < 200) Frames(1);
  EXPECT_EQ(counter.objetives, 2);
  EXPECT_FALSE(gate.ActiveSelf());
  EXPECT_TRUE(way.ActiveSelf());
  EXPECT_FALSE(counter.object().ActiveSelf());
  // A further second leaves time for a second count from the doubled press to arrive, if there
  // were one.
  Seconds(1.0f);
  EXPECT_EQ(counter.objetives, 2);
}

TEST_F(ObjectiveItems, ADormantItemHearsNothing) {
  CollectObject& item = Item("Key1", {0, 1, 0});
  item.SetEnabled(false);
  item.GetComponent<SphereCollider>()->SetEnabled(false);
  player.SetPosition({0, 1, 0});
  Frames(2);
  PressGet();
  Seconds(2.5f);
  EXPECT_TRUE(item.object().ActiveSelf());
  EXPECT_FALSE(prompt.isactive);
  // The player has not moved since he stepped onto the dormant item. Waking it under him must
  // therefore be enough for the next press to count, without his leaving and coming back.
  item.MakeCollectable(false);
  Frames(2);
  PressGet();
  Seconds(2.1f);
  EXPECT_FALSE(item.object().ActiveSelf());
}

// ----- The marker ------------------------------------------------------------------------------

class Marker : public testing::CampaignWorld {
 protected:
  Marker() {
    // The expected positions in the cases depend on this size: the middle is (960, 540), and a
    // border of 50 leaves x from 50 to 1870 and y from 50 to 1030, with y counted upwards from the
    // bottom.
    world.display().SetResolution(1920, 1080, false);
    Object("Camera").AddComponent<Camera>();  // at the origin, looking along +z
    SceneObject& m = Object("Marker");
    image = &m.AddComponent<Image>();
    marker = &m.AddComponent<Localization>();
    marker->target = Ref<SceneObject>(&target);
    marker->clampBorderSize = {50, 50};
  }
  glm::vec3 At() const { return marker->object().localPosition; }

  SceneObject& target = Object("Target");
  Image* image = nullptr;
  Localization* marker = nullptr;
};

TEST_F(Marker, FadesInWithDistanceAndStaysInsideTheScreen) {
  struct Case {
    const char* what;
    glm::vec3 target;
    float alpha;
    glm::vec2 at;  // negative: not checked
  };
  // Alpha is the depth along the view divided by 10, whichever side of the camera the target is
  // on, and it is not capped. A depth of 5 gives 0.5 and 20 gives 2.0, while a target 500 to the
  // right at depth 10 still gives 1.0. Targets behind the camera are pushed to an edge, since
  // their plain projection would land mirrored on the screen.
  const Case cases[] = {
      {"5 ahead: half seen, mid-screen", {0, 0, 5}, 0.5f, {960, 540}},
      {"20 ahead: opaque", {0, 0, 20}, 2.0f, {960, 540}},
      {"far to the right: held 50 from the right edge", {500, 0, 10}, 1.0f, {1870, 540}},
      {"far below: held 50 above the bottom", {0, -500, 10}, 1.0f, {960, 50}},
      {"behind and to the right: on the right edge", {10, 0, -10}, 1.0f, {1870, -1}},
      {"straight behind: on the bottom edge", {0, 0, -10}, 1.0f, {960, 50}},
  };
  for (const Case& c : cases) {
    target.SetPosition(c.target);
    Frames(1);
    EXPECT_NEAR(image->color.a, c.alpha, 1e-3f) << c.what;
    EXPECT_NEAR(At().x, c.at.x, 0.5f) << c.what;
    if (c.at.y >= 0) EXPECT_NEAR(At().y, c.at.y, 0.5f) << c.what;
    // These bounds also cover the case whose exact height is left open.
    EXPECT_GE(At().y, 50.0f) << c.what;
    EXPECT_LE(At().y, 1030.0f) << c.what;
  }
}

TEST_F(Marker, UnclampedItFollowsTheProjectionAndAGoneTargetLeavesItClear) {
  marker->clampToScreen = false;
  target.SetPosition({500, 0, 10});
  Frames(1);
  EXPECT_GT(At().x, 1920.0f);
  // Once its target is gone the marker makes its image fully transparent and disables itself, so
  // nothing stays behind at the last position.
  world.Destroy(&target);
  Frames(2);
  EXPECT_EQ(image->color, Color(0.0f));
  EXPECT_FALSE(marker->IsEnabled());
}

}  // namespace
}  // namespace dm
