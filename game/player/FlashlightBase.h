#pragma once
// What the online and the campaign flashlight share: the charge that drains while the light
// is in use at the difficulty's rate, the clamp to [minBatteryLife, maxBatteryLife], the
// battery bar "BT_Slider", the button icon (yellow while lit) and the switch click.
//
// Each frame the lit light drains first; a battery still full after that (a light out of use,
// or a pickup above the full charge) is marked out of use without touching the lights, and
// the next press of "Flashlight" lights it and starts the drain again.

#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/PlayerControl.h"

namespace dm {

class AudioSource;
class Image;
class Light;
class Slider;

class FlashlightBase : public Component, public ControlMember {
  DM_COMPONENT(FlashlightBase)
 public:
  Ref<Image> flashlightB;
  bool isUse = true;
  float batteryLife = 100.0f;
  float maxBatteryLife = 100.0f;
  float time = 0.0f;  // drain per second, from allBatteryLife
  float minBatteryLife = 0.0f;
  Ref<Light> flashlight, flashlight2;
  Ref<Slider> baterryProgress;
  int difficulty = 0;
  std::vector<float> allBatteryLife;
  Ref<AudioSource> sound;
  AudioClip clip;

  bool IsActive() const { return m_isActive; }
  void SetIsActive(bool active) { m_isActive = active; }
  void SetControlled(bool active) override { SetIsActive(active); }

  bool IsEmpty() const { return batteryLife <= minBatteryLife; }
  bool IsFull() const { return batteryLife >= maxBatteryLife; }

 protected:
  // The difficulty of the game this light is in.
  virtual int ReadDifficulty() const = 0;
  // Switches every light of the flashlight.
  virtual void SetLights(bool on);

  // Finds the bar, takes the drain of the difficulty and shows the charge on the bar.
  void ApplyDifficulty();
  void ShowCharge();
  void Drain(float dt);
  void Clamp();
  void ShowLit(bool lit);
  void Click();
  bool SwitchPressed() const;
  // The lights go out, with the click (the player's switch, or an empty battery).
  void SwitchOff();
  // The lights go on, with the click.
  void SwitchOn();

 private:
  bool m_isActive = true;
};

}  // namespace dm
