// What the graphics settings do when a scene starts: the two appliers act once, at the end of
// the scene's first frame, from the stored values; the fixed PC set-up and the frame readout.

#include <gtest/gtest.h>

#include "engine/world/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/frontend/BasicSettings.h"
#include "game/frontend/FpsCounter.h"
#include "game/frontend/OptimizacionMaxima.h"
#include "game/frontend/OptimizacionMaximaOffline.h"
#include "game/frontend/ProfilePPS.h"

namespace dm {
namespace {

// One frame at 60 per second. A single step of this length is enough for an applier to finish its
// work.
constexpr float kDt = 1.0f / 60;
// The three colour channels differ, so comparing against this value would also catch channels
// swapped on the way to a camera.
const Color kFog{0.2f, 0.3f, 0.4f, 1.0f};

// A scene of two cameras seen far against the sky, a light with full shadows, one switched
// off, and an applier of maximum optimisation over both cameras.
class MaxOptimizationTest : public ::testing::TestWithParam<bool> {
 protected:
  // The far plane starts at 500, which is neither the 100 nor the 1000 that an applier writes, so
  // a test can tell an untouched camera from one changed either way.
  void SetUp() override {
    world.display().renderSettings.fogColor = kFog;
    // Looping over the addresses of the two members lets the body fill in the fixture's own
    // pointers.
    for (Camera** camera : {&near, &far}) {
      *camera = &world.CreateObject("Camera").AddComponent<Camera>();
      (*camera)->farClipPlane = 500.0f;
    }
    light = &world.CreateObject("Sun").AddComponent<Light>();
    switchedOff = &world.CreateObject("Lamp").AddComponent<Light>();
    // A disabled light keeps its shadows whatever the applier does to the enabled one.
    switchedOff->SetEnabled(false);
  }
  // The test parameter picks the online or the campaign class, and both are handled through the
  // base type. Each call adds another applier to the same world, so fields must be set on the
  // returned reference before the next step, when it acts.
  OptimizacionMaxima& AddApplier() {
    SceneObject& o = world.CreateObject("Optimisation");
    OptimizacionMaxima& applier = GetParam() ? o.AddComponent<OptimizacionMaximaOffline>()
                                             : o.AddComponent<OptimizacionMaxima>();
    applier.cams = {Ref<Camera>(near), Ref<Camera>(far)};
    return applier;
  }

  World world;
  Camera* near = nullptr;
  Camera* far = nullptr;
  Light* light = nullptr;
  Light* switchedOff = nullptr;
};

TEST_P(MaxOptimizationTest, OnSeesLittleAgainstFogWithoutShadows) {
  world.prefs().SetInt(PrefKeys::MaxOptimization, 1);
  AddApplier();
  world.Step(kDt);
  for (Camera* camera : {near, far}) {
    EXPECT_EQ(camera->farClipPlane, 100.0f);
    EXPECT_EQ(camera->clearFlags, Camera::Clear::SolidColor);
    // The background is copied from the fog colour of the render settings, so distant geometry cut
    // off at 100 ends in the same colour.
    EXPECT_EQ(camera->backgroundColor, kFog);
  }
  EXPECT_EQ(light->shadowStrength, 0.0f);
  EXPECT_EQ(switchedOff->shadowStrength, 1.0f);
}

TEST_P(MaxOptimizationTest, AbsentOrOffSeesFarAgainstTheSky) {
  // The first round leaves the key absent and the second stores 0; both must give the same result.
  for (bool stored : {false, true}) {
    if (stored) world.prefs().SetInt(PrefKeys::MaxOptimization, 0);
    // The previous round left the camera on Skybox, so it is put back to SolidColor to make the
    // new applier prove that it changes the flag.
    near->clearFlags = Camera::Clear::SolidColor;
    AddApplier();
    world.Step(kDt);
    EXPECT_EQ(near->farClipPlane, 1000.0f) << stored;
    EXPECT_EQ(near->clearFlags, Camera::Clear::Skybox) << stored;
    // The fog colour is written even when the sky is drawn and the background is not what clears
    // the view.
    EXPECT_EQ(near->backgroundColor, kFog) << stored;
    EXPECT_FLOAT_EQ(light->shadowStrength, 0.6f) << stored;
  }
}

TEST_P(MaxOptimizationTest, ActsOnceAtTheEndOfTheFirstFrame) {
  world.prefs().SetInt(PrefKeys::MaxOptimization, 1);
  AddApplier();
  world.Step(kDt);
  // Later changes to the setting or the fog wait for the next scene.
  world.prefs().SetInt(PrefKeys::MaxOptimization, 0);
  // Had the applier run again in the next three frames, the far plane would have become 1000 and
  // the background would have followed this new fog colour.
  world.display().renderSettings.fogColor = Color(1.0f);
  for (int i = 0; i < 3; ++i) world.Step(kDt);
  EXPECT_EQ(far->farClipPlane, 100.0f);
  EXPECT_EQ(far->backgroundColor, kFog);
}

TEST_P(MaxOptimizationTest, OneCameraOrReadyLimitWhatChanges) {
  world.prefs().SetInt(PrefKeys::MaxOptimization, 1);
  OptimizacionMaxima& one = AddApplier();
  // The list still holds both cameras, but with this flag only the single camera in cam is
  // changed.
  one.applyOneCamera = true;
  one.cam = Ref<Camera>(far);
  world.Step(kDt);
  EXPECT_EQ(far->farClipPlane, 100.0f);
  EXPECT_EQ(near->farClipPlane, 500.0f);

  // The first applier set these to 100 and 0. They are put back so that any further change shows,
  // whether from the new applier or from the old one, which is still in the world.
  far->farClipPlane = 500.0f;
  light->shadowStrength = 1.0f;
  // Setting ready before the first frame makes the applier skip its work altogether, lights
  // included.
  AddApplier().ready = true;
  world.Step(kDt);
  EXPECT_EQ(far->farClipPlane, 500.0f);
  EXPECT_EQ(light->shadowStrength, 1.0f);
}

TEST_P(MaxOptimizationTest, NoCamerasStillSetsTheLights) {
  world.prefs().SetInt(PrefKeys::MaxOptimization, 1);
  // The lights do not depend on the camera list: an empty list leaves both far planes at 500 and
  // still removes the shadows.
  AddApplier().cams.clear();
  world.Step(kDt);
  EXPECT_EQ(near->farClipPlane, 500.0f);
  EXPECT_EQ(light->shadowStrength, 0.0f);
}

// Every test above runs twice, with false for the online class and true for the campaign one.
INSTANTIATE_TEST_SUITE_P(OnlineAndCampaign, MaxOptimizationTest, ::testing::Bool());

class ProfilePPSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    applier = &world.CreateObject("Profiles").AddComponent<ProfilePPS>();
    applier->campaign = Profile("pp_full_night");
    applier->campaignlite = Profile("pp_lite_night");
    // Each pair joins a pointer to a member of the applier with an object name, so one body builds
    // both effects. They start on the dawn profile, which the applier is never given, so seeing
    // dawn afterwards means it left them alone.
    for (auto [field, name] : {std::pair{&ProfilePPS::main, "Main"}, {&ProfilePPS::cam6, "Cam6"}}) {
      PostProcessing& effect = world.CreateObject(name).AddComponent<PostProcessing>();
      effect.profile = Profile("pp_full_dawn");
      applier->*field = Ref<PostProcessing>(&effect);
    }
  }
  PostProcessProfile Profile(const char* name) { return PostProcessProfile{world.assets().Find("profile", name)}; }
  std::string Profiles() const { return applier->main->profile.Name() + "," + applier->cam6->profile.Name(); }

  World world;
  ProfilePPS* applier = nullptr;
};

TEST_F(ProfilePPSTest, StoredValueChoosesTheProfile) {
  struct Case {
    // An empty optional stands for a key that was never stored, which differs from a stored 0.
    std::optional<int> pps;
    bool ready;
    const char* profiles;
  };
  for (const Case& c : {Case{0, false, "pp_full_night,pp_full_night"}, Case{1, false, "pp_lite_night,pp_lite_night"},
                        Case{std::nullopt, false, "pp_full_dawn,pp_full_dawn"}, Case{2, false, "pp_full_dawn,pp_full_dawn"},
                        Case{1, true, "pp_full_dawn,pp_full_dawn"}}) {
    // Builds a fresh applier and fresh effects for each case, since an applier acts only once; the
    // fixture pointer then refers to the newest.
    SetUp();
    // Removes the value left by the previous case, or the absent case would still read 1.
    world.prefs().DeleteKey(PrefKeys::PPS);
    if (c.pps) world.prefs().SetInt(PrefKeys::PPS, *c.pps);
    applier->ready = c.ready;
    world.Step(kDt);
    EXPECT_EQ(Profiles(), c.profiles) << (c.pps ? *c.pps : -1) << " ready " << c.ready;
  }
}

TEST(BasicSettingsTest, ForcesTheFixedPcSetUpBeforeTheFirstFrame) {
  World world;
  world.CreateObject("Settings").AddComponent<BasicSettings>();
  world.Step(kDt);
  const Display& display = world.display();
  EXPECT_EQ(display.width, 1920);
  EXPECT_EQ(display.height, 1080);
  EXPECT_TRUE(display.fullScreen);
  // Level 5 is capped at the last one available: with four levels the index is min(5, 3) = 3.
  EXPECT_EQ(display.QualityLevelIndex(), std::min(5, static_cast<int>(display.QualityLevels().size()) - 1));
}

TEST(FpsCounterTest, SmoothsTheFrameTimeAndShowsItOnItsLabel) {
  World world;
  SceneObject& o = world.CreateObject("FPS");
  Text& label = o.AddComponent<Text>();
  FpsCounter& counter = o.AddComponent<FpsCounter>();
  world.Step(kDt);
  // The average starts at zero and moves a tenth of the way to the frame time, so one frame gives
  // kDt * 0.1.
  EXPECT_FLOAT_EQ(counter.deltaTime, kDt * 0.1f);
  // After 201 frames the remaining gap is about 0.9^201 of the frame time, far too small to alter
  // the rounded 16.7 ms.
  for (int i = 0; i < 200; ++i) world.Step(kDt);
  EXPECT_EQ(label.text, "16.7 ms (60 fps)");
  // A zero frame time has no finite rate, so it must be shown as 0 fps.
  EXPECT_EQ(FpsCounter::Format(0.0f), "0.0 ms (0 fps)");
}

}  // namespace
}  // namespace dm
