// Bodies that move, as the window shows them: a walking zombie's limbs change the picture from
// one frame to the next while the zombie itself stands where it is, and a body whose animator
// is stopped draws the same picture frame after frame. DREADMOOR_SHOTS=DIR also writes the
// frames there as PNGs, to look at.

#include <cmath>
#include <cstdlib>
#include <string>

#include <glm/gtc/constants.hpp>

#include "WindowFixture.h"
#include "engine/anim/Animator.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace dm::test {
namespace {

// The share of pixels that changed visibly between two pictures of one size.
float ChangedShare(const Picture& a, const Picture& b) {
  size_t changed = 0;
  for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 24) {
        ++changed;
        break;
      }
  return a.rgba.empty() ? 0.0f : static_cast<float>(changed) / static_cast<float>(a.rgba.size() / 4);
}

// Dusk on a patch of ground: a low sun, warm fog far off, the camera 3 m from the figures.
class BodyWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Display& d = world.display();
    d.renderSettings.fog = true;
    d.renderSettings.fogColor = {0.79f, 0.55f, 0.37f, 1};
    d.renderSettings.fogDensity = 0.03f;
    d.renderSettings.ambientLight = {0.42f, 0.35f, 0.31f, 1};
    d.renderSettings.skybox = "sky_dusk";
    SceneObject& sun = world.CreateObject("Sun");
    sun.AddComponent<Light>().intensity = 0.9f;
    sun.SetEulerAngles({35, -150, 0});
    SceneObject& ground = world.CreateObject("Ground");
    auto& shape = ground.AddComponent<MeshRenderer>();
    shape.size = {40, 1, 40};
    shape.material.asset = world.assets().Find("material", "ground_dirt");
    ground.localPosition = {0, -0.5f, 0};
    SceneObject& eye = world.CreateObject("Camera");
    eye.AddComponent<Camera>();
    eye.localPosition = {0, 1.4f, -3.2f};
    eye.SetEulerAngles({6, 0, 0});
  }
  // A shipped template standing at `x`, facing the camera.
  SceneObject& Figure(const std::string& name, float x) {
    SceneObject* o = world.Instantiate(name, {x, 0, 0}, glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  Picture Shot(const std::string& name) {
    Picture p = Capture();
    if (const char* dir = std::getenv("DREADMOOR_SHOTS"))
      EXPECT_EQ(WritePng(std::string(dir) + "/" + name + ".png", p.rgba, p.width, p.height), "");
    return p;
  }
};

TEST_F(BodyWindowTest, AWalkingZombiesLimbsMoveBetweenFramesAndAStoppedOneStaysStill) {
  SceneObject& zombie = Figure("PogrelZombie", 0.0f);
  auto* animator = zombie.GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  Frame(2);
  ASSERT_TRUE(animator->Play("Walk"));
  Frame(2);
  const Picture a = Shot("zombie_walk_a");
  Frame(15);
  const Picture b = Shot("zombie_walk_b");
  EXPECT_NEAR(zombie.Position().z, 0.0f, 1e-5f) << "the zombie itself stays put";
  const float walking = ChangedShare(a, b);
  EXPECT_GT(walking, 0.004f) << "the legs and arms moved on the screen";

  animator->SetEnabled(false);
  Frame(2);
  const Picture c = Capture();
  Frame(15);
  const Picture d = Capture();
  EXPECT_LT(ChangedShare(c, d), walking * 0.1f) << "a stopped animator draws a still body";
}

}  // namespace
}  // namespace dm::test
