#pragma once
// The campaign's day: the sun (this object, with its light and animator) turns through a
// 1440-minute day, dims from minute 690 and goes out at its lower limit while the moon comes
// on; from minute 800 the night speed applies and the sun dims five times faster. The day
// never wraps: at 1440 it stops. Fog colour and ambient intensity are held at their values
// (the camera backgrounds follow the fog colour). A resumed campaign brings its time of day
// back from the checkpoint ("Minutes", "Degress").

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class Camera;
class Light;

class DayNightCycle : public Component {
  DM_COMPONENT(DayNightCycle)
 public:
  static constexpr float kDayLength = 1440.0f;
  static constexpr float kDimFrom = 690.0f;     // the sun starts to dim, the moon is on
  static constexpr float kNightFrom = 800.0f;   // night speed, fast dimming
  static constexpr float kFastAnimatorFrom = 765.0f;

  float min = 0.0f;
  float degrees = 0.0f;
  float timeSpeed = 0.0f;
  float timeSpeedDay = 0.0f;
  float timeSpeedNight = 0.0f;
  float lesslightIntensity = 0.2f;
  float maxIntensityDayLight = 1.0f;
  float minIntensityDayLight = 0.0f;
  float maxIntensityNightLight = 1.0f;
  float minIntensityNightLight = 0.0f;
  Ref<Light> moonLight;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float ambientIntensity = 1.0f;
  std::vector<Ref<Camera>> cams;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void Restore();
  void LightTheSky(Light* sun, float dt);
  void HoldFogAndAmbient();
};

}  // namespace dm
