#pragma once
// The campaign player's flashlight: the shared battery rules, done locally, with spare
// batteries. The spares show as "2/10" (carried / capacity, the capacity set by the
// difficulty), "LoadFlashlight" swaps a spare in, the battery bar turns red and the warning
// animation runs from a charge of 20 down, and the recharge button shows once the battery
// is empty. The spare count is part of the campaign checkpoint ("AllBatteries").

#include <vector>

#include "engine/core/Ref.h"
#include "game/player/FlashlightBase.h"

namespace dm {

class Animator;
class SceneObject;
class Text;

class FlashlightOffline : public FlashlightBase {
  DM_COMPONENT(FlashlightOffline)
 public:
  static constexpr float kLowBattery = 20.0f;

  Ref<SceneObject> chargerbutton;
  int batteries = 2;
  int allBatteries = 5;
  int batteryonemore = 0;  // a battery pickup sets it to 1; the next frame adds the spare
  Ref<Light> flashlight3;
  Ref<Text> batteriesText;
  Ref<Animator> batteryAnim;
  std::vector<int> allBatteriesCollect{10, 5, 3};

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 protected:
  int ReadDifficulty() const override;
  void SetLights(bool on) override;

 private:
  void SetUp();
  void ShowSpares();
  void ShowWarning(bool low);
  void LoadSpare();
};

}  // namespace dm
