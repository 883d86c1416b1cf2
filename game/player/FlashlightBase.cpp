/*
 * Supplies the steps from which the derived flashlights build their frame: show the charge, drain,
 * test for empty or full, clamp, then read the switch. `batteryLife` and `isUse` are the state
 * these steps share. Lamps are switched through the virtual SetLights, so a derived class can add
 * its own, and the icon is a separate step left to the caller.
 */
#include "game/player/FlashlightBase.h"

#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace dm {

namespace {
constexpr Color kLitColor{1.0f, 0.92f, 0.016f, 1.0f};  // yellow
constexpr Color kOutColor{1.0f, 1.0f, 1.0f, 1.0f};     // white
}  // namespace

void FlashlightBase::Reflect(TypeBuilder<FlashlightBase>& type) {
  type.Field("flashlightB", &FlashlightBase::flashlightB)
      .Field("isUse", &FlashlightBase::isUse)
      .Field("batteryLife", &FlashlightBase::batteryLife)
      .Field("maxBatteryLife", &FlashlightBase::maxBatteryLife)
      .Field("time", &FlashlightBase::time)
      .Field("minBatteryLife", &FlashlightBase::minBatteryLife)
      .Field("flashlight", &FlashlightBase::flashlight)
      .Field("flashlight2", &FlashlightBase::flashlight2)
      .Field("baterryProgress", &FlashlightBase::baterryProgress)
      .Field("difficulty", &FlashlightBase::difficulty)
      .Field("allBatteryLife", &FlashlightBase::allBatteryLife)
      .Field("sound", &FlashlightBase::sound)
      .Field("clip", &FlashlightBase::clip)
      .Property("isActive", &FlashlightBase::IsActive, &FlashlightBase::SetIsActive);
}

void FlashlightBase::ApplyDifficulty() {
  difficulty = ReadDifficulty();
  // If no object has this name, the bar reference already held is kept.
  if (SceneObject* bar = world().FindObject("BT_Slider")) baterryProgress = Ref<Slider>(bar->GetComponent<Slider>());
  // A difficulty the table has no entry for keeps the drain it has rather than reading past it.
  if (difficulty >= 0 && static_cast<size_t>(difficulty) < allBatteryLife.size())
    time = allBatteryLife[static_cast<size_t>(difficulty)];
  if (Slider* bar = baterryProgress.get()) {
    bar->maxValue = maxBatteryLife;
    bar->SetValueWithoutNotify(batteryLife);
  }
}

void FlashlightBase::ShowCharge() {
  if (Slider* bar = baterryProgress.get()) bar->SetValueWithoutNotify(batteryLife);
}

void FlashlightBase::Drain(float dt) {
  // With a drain of 0.5 and a frame of 0.02 seconds the charge falls by 0.01, so 100 lasts 200
  // seconds. The result may pass below the minimum until Clamp runs.
  if (isUse) batteryLife -= time * dt;
}

void FlashlightBase::Clamp() {
  // IsFull and IsEmpty include the limits themselves, so a clamped charge still counts as full or
  // empty on the next frame.
  if (batteryLife >= maxBatteryLife) batteryLife = maxBatteryLife;
  else if (batteryLife <= minBatteryLife) batteryLife = minBatteryLife;
}

void FlashlightBase::ShowLit(bool lit) {
  if (Image* icon = flashlightB.get()) icon->color = lit ? kLitColor : kOutColor;
}

void FlashlightBase::Click() {
  if (AudioSource* s = sound.get()) {
    // The clip is assigned before every play, so the click sounds whatever clip the source held
    // before.
    s->clip = clip;
    s->Play();
  }
}

bool FlashlightBase::SwitchPressed() const { return world().input().GetButtonDown("Flashlight"); }

void FlashlightBase::SetLights(bool on) {
  if (Light* l = flashlight.get()) l->SetEnabled(on);
  if (Light* l = flashlight2.get()) l->SetEnabled(on);
}

void FlashlightBase::SwitchOff() {
  SetLights(false);
  // Clearing the flag is what stops the drain and keeps the empty test from firing again.
  isUse = false;
  Click();
}

// The charge is not checked here, so callers test IsEmpty first; a light lit on an empty battery
// would be put out again by the next frame's empty test.
void FlashlightBase::SwitchOn() {
  SetLights(true);
  isUse = true;
  Click();
}

DM_REGISTER_COMPONENT(FlashlightBase)

}  // namespace dm
