// Watching a replay: pause, one frame on, the speeds, and a free camera that flies from the
// scene camera's place and leaves the world as it was.

#include "engine/record/ReplayViewer.h"

#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/InterfacePainter.h"
#include "engine/world/World.h"

namespace dm::record {
namespace {

InputFrame Keys(std::set<std::string> keys) {
  InputFrame f;
  f.keys = std::move(keys);
  return f;
}

class ReplayViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eye = &world.CreateObject("Camera");
    eye->AddComponent<Camera>();
    eye->localPosition = {1, 2, 3};
    // Looking along +X.
    eye->localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    world.Step(1.0f / 60.0f);
  }
  // A key pressed and let go again, over two display frames.
  void Tap(const std::string& key) {
    viewer.Control(Keys({key}), world, 1.0f / 60.0f);
    viewer.Control(Keys({}), world, 1.0f / 60.0f);
  }
  int PlayedOver(int displayFrames) {
    int frames = 0;
    for (int i = 0; i < displayFrames; ++i) frames += viewer.FramesToPlay();
    return frames;
  }

  World world;
  SceneObject* eye = nullptr;
  ReplayViewer viewer;
};

TEST_F(ReplayViewerTest, PauseStepAndSpeedsSetHowManyFramesPlay) {
  EXPECT_EQ(PlayedOver(8), 8);
  Tap("p");
  EXPECT_TRUE(viewer.paused());
  EXPECT_EQ(PlayedOver(8), 0);
  Tap(".");
  EXPECT_EQ(PlayedOver(8), 1);  // one frame on, then still
  Tap("space");
  struct Case {
    const char* key;
    int taps;
    float speed;
    int playedOverEight;
  };
  for (const Case& c : {Case{"=", 1, 2.0f, 16}, Case{"=", 5, 4.0f, 32}, Case{"-", 3, 0.5f, 4}, Case{"-", 9, 0.25f, 2}}) {
    SCOPED_TRACE(std::string(c.key) + " x" + std::to_string(c.taps));
    for (int i = 0; i < c.taps; ++i) Tap(c.key);
    EXPECT_EQ(viewer.speed(), c.speed);
    EXPECT_EQ(PlayedOver(8), c.playedOverEight);
  }
  EXPECT_NE(viewer.Caption(10, 100).find("frame 10 / 100  0.25x"), std::string::npos) << viewer.Caption(10, 100);
}

TEST_F(ReplayViewerTest, TheFreeCameraFliesFromTheSceneCameraAndMovesNothing) {
  Tap("c");
  ASSERT_TRUE(viewer.freeCamera());
  EXPECT_NEAR(glm::distance(viewer.eye(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
  // A second of W flies six units the way the camera looked; E rises.
  for (int i = 0; i < 60; ++i) viewer.Control(Keys({"w", "e"}), world, 1.0f / 60.0f);
  EXPECT_NEAR(viewer.eye().x, 7.0f, 1e-3f);
  EXPECT_NEAR(viewer.eye().y, 8.0f, 1e-3f);
  EXPECT_NEAR(viewer.eye().z, 3.0f, 1e-3f);
  EXPECT_EQ(eye->localPosition, glm::vec3(1, 2, 3));

  FrameViewBuilder frontend("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::make_unique<InterfacePainter>());
  viewer.Show(frontend, 5, 10);
  const FrameView& view = frontend.Build(world, 640, 360);
  EXPECT_NEAR(glm::distance(view.camera.position, viewer.eye()), 0.0f, 1e-4f);
  EXPECT_NEAR(view.camera.forward.x, 1.0f, 1e-4f);
  EXPECT_NE(view.caption.find("frame 5 / 10"), std::string::npos);
  EXPECT_FALSE(view.interface.vertices.empty());  // the caption, painted
  Tap("c");
  viewer.Show(frontend, 5, 10);
  EXPECT_NEAR(glm::distance(frontend.Build(world, 640, 360).camera.position, glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace dm::record
