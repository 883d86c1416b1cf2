// The campaign's day and the ambience switcher: the day's thresholds (dimming from minute 690,
// night speed and fast dimming from 800, the stop at 1440), the resumed time of day, the fog
// colour that is only put back when it differs in every channel, and the number keys.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/UnderWaterEffect.h"
#include "engine/scene/SceneObject.h"
#include "game/ambience/ChangedAmbient.h"
#include "game/ambience/DayNightCycle.h"
#include "game/common/PrefKeys.h"

namespace dm {
namespace {

// Steps a small world by hand and checks what two lighting components leave in the lights, fog,
// cameras and display. DayTest puts a DayNightCycle on a sun and advances it one whole second at a
// time, so a rate can be read straight from the difference between two steps. AmbientTest wires a
// ChangedAmbient to ten camera objects and drives it with simulated key presses.
constexpr float kSecond = 1.0f;

// No step runs inside Build, so a test can still change fields, or look at what was restored,
// before the first update.
class DayTest : public ::testing::Test {
 protected:
  // Builds the sun (light, animator, cycle) and the moon; the cycle is created last so that
  // its restore sees the stored time of day (a negative `minutes` keeps what it restored).
  void Build(float minutes, float sunIntensity = 1.0f) {
    SceneObject& moonObject = world.CreateObject("Moon");
    moon = &moonObject.AddComponent<Light>();
    moon->intensity = 0.5f;
    SceneObject& sunObject = world.CreateObject("Sun");
    sun = &sunObject.AddComponent<Light>();
    sun->intensity = sunIntensity;
    animator = &sunObject.AddComponent<Animator>();
    cycle = &sunObject.AddComponent<DayNightCycle>();
    if (minutes >= 0.0f) cycle->min = minutes;
    cycle->timeSpeedDay = 1.0f;
    cycle->timeSpeedNight = 20.0f;
    // The day speed is set even for a start at night, so a test that begins at minute 800 sees one
    // slow step first.
    cycle->timeSpeed = cycle->timeSpeedDay;
    cycle->maxIntensityDayLight = 1.0f;
    cycle->minIntensityDayLight = 0.1f;
    cycle->maxIntensityNightLight = 0.8f;
    cycle->minIntensityNightLight = 0.2f;
    cycle->moonLight = moon;
  }
  void Second() { world.Step(kSecond); }

  World world;
  Light* sun = nullptr;
  Light* moon = nullptr;
  Animator* animator = nullptr;
  DayNightCycle* cycle = nullptr;
};

TEST_F(DayTest, TheDayStopsAtItsLastMinute) {
  Build(1430.0f);
  // At 20 minutes a second, one step from 1430 would reach 1450, past the end of the day.
  cycle->timeSpeed = 20.0f;
  Second();
  EXPECT_FLOAT_EQ(cycle->min, 1440.0f);
  // A minute is a quarter of a degree: 1440 / 4 = 360.
  EXPECT_FLOAT_EQ(cycle->degrees, 360.0f);
  Second();
  EXPECT_FLOAT_EQ(cycle->min, 1440.0f);
}

TEST_F(DayTest, BeforeDuskTheSunIsFullAndTheMoonOff) {
  Build(600.0f, 0.3f);
  Second();
  EXPECT_FLOAT_EQ(sun->intensity, 1.0f);
  EXPECT_TRUE(sun->IsEnabled());
  EXPECT_FALSE(moon->IsEnabled());
  EXPECT_FLOAT_EQ(cycle->timeSpeed, 1.0f);
}

TEST_F(DayTest, AtDuskTheSunDimsAndGoesOutAtItsLimit) {
  Build(700.0f, 0.5f);
  Second();
  // Minute 701 lies between 690 and 800, so the slow rate applies: 0.5 loses 0.2 in one second.
  EXPECT_NEAR(sun->intensity, 0.3f, 1e-5f);
  EXPECT_TRUE(moon->IsEnabled());
  // The first of these steps brings 0.3 down to about 0.1; the second would go below, so the limit
  // must hold it.
  Second();
  Second();
  EXPECT_FLOAT_EQ(sun->intensity, 0.1f) << "held at its lower limit";
  EXPECT_FALSE(sun->IsEnabled());
  EXPECT_FLOAT_EQ(moon->intensity, 0.5f) << "the moon is only limited, never raised";
}

TEST_F(DayTest, AResumedNightDimsFastFromTheSecondFrame) {
  // Both values must be stored before Build, because the cycle reads them as it is created, before
  // any step.
  world.prefs().SetFloat(PrefKeys::Minutes, 800.0f);
  world.prefs().SetFloat(PrefKeys::Degress, 200.0f);
  Build(-1.0f);
  EXPECT_FLOAT_EQ(cycle->min, 800.0f);
  EXPECT_FLOAT_EQ(cycle->degrees, 200.0f);
  EXPECT_FLOAT_EQ(animator->speed, 120.0f);
  Second();
  EXPECT_NEAR(sun->intensity, 0.8f, 1e-5f) << "the first frame dims at the day rate";
  EXPECT_FLOAT_EQ(cycle->timeSpeed, 20.0f);
  Second();
  // 800, plus 1 in the first step, plus 20 in the second.
  EXPECT_FLOAT_EQ(cycle->min, 821.0f) << "the night speed applies from the second frame";
  // The slow rate would leave 0.6 here; only the fast one gets from 0.8 to the limit in a single
  // step.
  EXPECT_FLOAT_EQ(sun->intensity, 0.1f);
}

TEST_F(DayTest, TheFogColourIsPutBackOnlyWhenEveryChannelDiffers) {
  Build(100.0f);
  std::vector<SceneObject*> cams;
  for (int i = 0; i < 9; ++i) {
    SceneObject& o = world.CreateObject("Cam" + std::to_string(i));
    cycle->cams.emplace_back(&o.AddComponent<Camera>());
  }
  cycle->ambientIntensity = 0.4f;
  RenderSettings& render = world.display().renderSettings;
  Second();
  // Red is the channel shared with the cycle's own colour, and one shared channel is enough for
  // this colour to stay.
  render.fogColor = {0.5f, 0.3f, 0.3f, 1.0f};
  Second();
  EXPECT_EQ(render.fogColor, (Color{0.5f, 0.3f, 0.3f, 1.0f})) << "the red matches: left alone";
  render.fogColor = {0.1f, 0.2f, 0.3f, 1.0f};
  Second();
  EXPECT_EQ(render.fogColor, cycle->fogColor);
  EXPECT_EQ(cycle->cams[8]->backgroundColor, cycle->fogColor);
  EXPECT_FLOAT_EQ(render.ambientIntensity, 0.4f);
}

class AmbientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject& sunObject = world.CreateObject("Sun");
    sun = &sunObject.AddComponent<Light>();
    SceneObject& tool = world.CreateObject("Ambience");
    changed = &tool.AddComponent<ChangedAmbient>();
    changed->sun = sun;
    changed->fogcolor = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    changed->ambientcolor = {{0.1f, 0.1f, 0.1f, 1}, {0.2f, 0.2f, 0.2f, 1}};
    changed->suncolor = {{1, 1, 0, 1}, {0, 0, 1, 1}};
    // Pointers to ten separate fields, so that one loop can fill them. Slot i must hold camera i +
    // 1, the numbering Shown reports.
    Ref<SceneObject>* slots[] = {&changed->cam1, &changed->cam2, &changed->cam3, &changed->cam4, &changed->cam5,
                                 &changed->cam6, &changed->cam7, &changed->cam8, &changed->cam9, &changed->cam10};
    for (int i = 0; i < 10; ++i) {
      cams[i] = &world.CreateObject("cam" + std::to_string(i + 1));
      *slots[i] = cams[i];
    }
    cams[0]->AddComponent<UnderWaterEffect>();
    cams[9]->AddComponent<UnderWaterEffect>();
    world.Step(0.02f);
  }
  // Holds the key for one frame and releases it for another, so that the next press starts from a
  // released key.
  void Key(const char* key) {
    world.input().SetKey(key, true);
    world.Step(0.02f);
    world.input().SetKey(key, false);
    world.Step(0.02f);
  }
  // Gives the number, 1 to 10, of the only active camera, 0 when none is active and -1 when
  // several are: with cameras 2 and 6 active the value goes 0, 2, -1, and further ones keep it at
  // -1.
  int Shown() const {
    int shown = 0;
    for (int i = 0; i < 10; ++i)
      if (cams[i]->ActiveSelf()) shown = shown ? -1 : i + 1;
    return shown;
  }

  World world;
  Light* sun = nullptr;
  ChangedAmbient* changed = nullptr;
  SceneObject* cams[10] = {};
};

TEST_F(AmbientTest, StartsAtTheHighestQualityFullScreen) {
  EXPECT_TRUE(world.display().fullScreen);
  EXPECT_EQ(world.display().width, 1920);
  EXPECT_EQ(world.display().height, 1080);
}

TEST_F(AmbientTest, TheNumberKeysPickACameraAndAPreset) {
  struct Case {
    const char* key;
    int camera;
    float density;
    Color fog;
    float sunIntensity;
  };
  // The cases share one world, so their order counts: 7 has to undo the preset that 2 and 6 chose,
  // and 0 comes last because the checks after the loop rely on it. Keys 2 and 6 take the second
  // entry's green fog, the others the first entry's red; 0 pairs that red with the denser 0.15.
  const Case cases[] = {
      {"2", 2, 0.15f, {0, 1, 0, 1}, 0.6f}, {"6", 6, 0.15f, {0, 1, 0, 1}, 0.6f},
      {"7", 7, 0.1f, {1, 0, 0, 1}, 2.0f},  {"9", 9, 0.1f, {1, 0, 0, 1}, 2.0f},
      {"1", 1, 0.1f, {1, 0, 0, 1}, 2.0f},  {"0", 10, 0.15f, {1, 0, 0, 1}, 2.0f},
  };
  const RenderSettings& render = world.display().renderSettings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Key(c.key);
    EXPECT_EQ(Shown(), c.camera);
    EXPECT_TRUE(render.fog);
    EXPECT_FLOAT_EQ(render.fogDensity, c.density);
    EXPECT_EQ(render.fogColor, c.fog);
    EXPECT_FLOAT_EQ(sun->intensity, c.sunIntensity);
  }
  // After key 0 the lower underwater camera's effect is off and the upper one's on.
  EXPECT_FALSE(cams[0]->GetComponent<UnderWaterEffect>()->IsEnabled());
  EXPECT_TRUE(cams[9]->GetComponent<UnderWaterEffect>()->IsEnabled());
  Key("1");
  EXPECT_TRUE(cams[0]->GetComponent<UnderWaterEffect>()->IsEnabled());
  EXPECT_FALSE(cams[9]->GetComponent<UnderWaterEffect>()->IsEnabled());
}

}  // namespace
}  // namespace dm
