/*
 * The minute counter `min` drives the whole cycle: a frame advances it, derives the sun's angle
 * from it, sets both lights by it, and last puts fog and ambient light back. The speed and dimming
 * rate chosen while lighting the sky are state carried into the next frame. Creation may replace
 * the starting minute with the one from the preferences.
 */
#include "game/ambience/DayNightCycle.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"

namespace dm {

namespace {
// The cameras whose background follows the fog colour.
constexpr size_t kFogCameras = 9;
constexpr float kFastAnimatorSpeed = 120.0f;
}  // namespace

void DayNightCycle::Reflect(TypeBuilder<DayNightCycle>& type) {
  type.Field("min", &DayNightCycle::min)
      .Field("degrees", &DayNightCycle::degrees)
      .Field("timeSpeed", &DayNightCycle::timeSpeed)
      .Field("timeSpeedDay", &DayNightCycle::timeSpeedDay)
      .Field("timeSpeedNight", &DayNightCycle::timeSpeedNight)
      .Field("lesslightIntensity", &DayNightCycle::lesslightIntensity)
      .Field("maxIntensityDayLight", &DayNightCycle::maxIntensityDayLight)
      .Field("minIntensityDayLight", &DayNightCycle::minIntensityDayLight)
      .Field("maxIntensityNightLight", &DayNightCycle::maxIntensityNightLight)
      .Field("minIntensityNightLight", &DayNightCycle::minIntensityNightLight)
      .Field("moonLight", &DayNightCycle::moonLight)
      .Field("fogColor", &DayNightCycle::fogColor)
      .Field("ambientIntensity", &DayNightCycle::ambientIntensity)
      .Field("cams", &DayNightCycle::cams);
}

void DayNightCycle::OnCreate() { Restore(); }

void DayNightCycle::Restore() {
  PreferenceStore& prefs = world().prefs();
  // Without a stored minute the component keeps the value it already has, and the animator's speed
  // is left alone.
  if (prefs.HasKey(PrefKeys::Minutes)) {
    min = prefs.GetFloat(PrefKeys::Minutes);
    // Late in the day the sun's animation (its clouds and glow) has to catch up.
    if (min >= kFastAnimatorFrom)
      if (auto* animator = object().GetComponent<Animator>()) animator->speed = kFastAnimatorSpeed;
  }
  // This value lasts only until the first OnFrame, which works the angle out again from `min`.
  if (prefs.HasKey(PrefKeys::Degress)) degrees = prefs.GetFloat(PrefKeys::Degress);
}

void DayNightCycle::OnStart() { world().display().renderSettings.fogColor = fogColor; }

void DayNightCycle::OnFrame() {
  const float dt = world().time().deltaTime;
  // timeSpeed was picked by LightTheSky in the frame before, so the first frame runs at the value
  // the field started with.
  min = std::min(min + timeSpeed * dt, kDayLength);
  // A quarter degree a minute makes one full turn a day: minute 720 gives 180 degrees and 1440
  // gives 360.
  degrees = min * 0.25f;
  object().localRotation = glm::quat(glm::radians(glm::vec3(degrees, 180.0f, 0.0f)));
  LightTheSky(object().GetComponent<Light>(), dt);
  HoldFogAndAmbient();
}

void DayNightCycle::LightTheSky(Light* sun, float dt) {
  Light* moon = moonLight.get();
  if (sun) {
    // Until minute 690 the sun is reset to its maximum each frame, so dimming starts from there.
    // At a rate of 0.2, a maximum of 1 would take five seconds to reach 0.
    if (min >= kDimFrom) {
      sun->intensity -= lesslightIntensity * dt;
    } else {
      sun->intensity = maxIntensityDayLight;
      sun->SetEnabled(true);
    }
  }
  if (moon) moon->SetEnabled(min >= kDimFrom);
  const bool night = min >= kNightFrom;
  // Chosen after the dimming above, so a new rate first counts in the next frame. Both fields are
  // overwritten here every frame, whatever the level data put in them.
  timeSpeed = night ? timeSpeedNight : timeSpeedDay;
  lesslightIntensity = night ? 1.0f : 0.2f;
  if (sun) {
    // Catches a step that overshoots: 0.05 less 0.1 is -0.05, which becomes the lower limit of 0,
    // and the light goes off.
    if (sun->intensity <= minIntensityDayLight) {
      sun->intensity = minIntensityDayLight;
      sun->SetEnabled(false);
    } else if (sun->intensity >= maxIntensityDayLight) {
      sun->intensity = maxIntensityDayLight;
    }
  }
  // std::clamp requires the lower night limit to be no greater than the upper one.
  if (moon) moon->intensity = std::clamp(moon->intensity, minIntensityNightLight, maxIntensityNightLight);
}

void DayNightCycle::HoldFogAndAmbient() {
  RenderSettings& render = world().display().renderSettings;
  // Only a fog colour that differs in all three channels is put back; the level may tint one.
  const glm::vec4& fog = render.fogColor;
  // With the default grey of 0.5, a fog of (0.5, 0.2, 0.2) stays because red still matches. The
  // camera backgrounds are written only together with such a reset.
  if (fog.r != fogColor.r && fog.g != fogColor.g && fog.b != fogColor.b) {
    render.fogColor = fogColor;
    for (size_t i = 0; i < std::min(kFogCameras, cams.size()); ++i)
      if (Camera* cam = cams[i].get()) cam->backgroundColor = fogColor;
  }
  if (render.ambientIntensity != ambientIntensity) render.ambientIntensity = ambientIntensity;
}

DM_REGISTER_COMPONENT(DayNightCycle)

}  // namespace dm
