/*
 * Runs the whole flashlight locally in one pass per frame: labels, drain, the empty and full
 * cases, clamp, a waiting pickup, the low warning and last the buttons. Setup runs at both
 * creation and start, after the saved spare count has been read. The inherited SwitchOn and
 * SwitchOff reach the third lamp through the SetLights override.
 */
#include "game/player/FlashlightOffline.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/common/Match.h"

namespace dm {

namespace {
constexpr Color kChargedColor{0.0f, 1.0f, 0.0f, 1.0f};  // green
constexpr Color kLowColor{1.0f, 0.0f, 0.0f, 1.0f};      // red
}  // namespace

void FlashlightOffline::Reflect(TypeBuilder<FlashlightOffline>& type) {
  type.Base<FlashlightBase>()
      .Field("chargerbutton", &FlashlightOffline::chargerbutton)
      .Field("batteries", &FlashlightOffline::batteries)
      .Field("allBatteries", &FlashlightOffline::allBatteries)
      .Field("batteryonemore", &FlashlightOffline::batteryonemore)
      .Field("flashlight3", &FlashlightOffline::flashlight3)
      .Field("batteriesText", &FlashlightOffline::batteriesText)
      .Field("batteryAnim", &FlashlightOffline::batteryAnim)
      .Field("allBatteriesCollect", &FlashlightOffline::allBatteriesCollect);
}

int FlashlightOffline::ReadDifficulty() const { return Match::CampaignDifficulty(world().prefs()); }

void FlashlightOffline::OnCreate() {
  // A restored count above the capacity is kept as it is: only pickups respect the capacity.
  if (world().prefs().HasKey(PrefKeys::AllBatteries)) batteries = world().prefs().GetInt(PrefKeys::AllBatteries);
  // Must follow the restore above, since it writes the spare count to the label.
  SetUp();
  if (isUse) ShowLit(true);
}

void FlashlightOffline::OnStart() { SetUp(); }

void FlashlightOffline::SetUp() {
  ApplyDifficulty();
  if (SceneObject* label = world().FindObject("Batteries")) batteriesText = Ref<Text>(label->GetComponent<Text>());
  ShowSpares();
  // With the default table, difficulty 2 gives a capacity of 3. An index outside the table keeps
  // the current capacity.
  if (difficulty >= 0 && static_cast<size_t>(difficulty) < allBatteriesCollect.size())
    allBatteries = allBatteriesCollect[static_cast<size_t>(difficulty)];
}

void FlashlightOffline::OnFrame() {
  // Drawn before the drain, so the bar shows the charge as the previous frame left it.
  ShowCharge();
  ShowSpares();
  Drain(world().time().deltaTime);
  // SwitchOff clears `isUse`, so the click and the recharge button are triggered once per
  // emptying.
  if (IsEmpty() && isUse) {
    SwitchOff();
    if (chargerbutton) chargerbutton->SetActive(true);
    ShowLit(false);
  }
  // A lit light has already drained this frame, so in normal use this catches a light that is out
  // of use, for example after a spare was loaded into an empty battery.
  if (IsFull()) {
    isUse = false;
    if (chargerbutton) chargerbutton->SetActive(false);
    ShowWarning(false);
  }
  Clamp();
  if (batteryonemore == 1) {
    // Resetting the flag makes one pickup count once. This stands before the control check, so the
    // spare is added even while the player has no control.
    batteryonemore = 0;
    ++batteries;
  }
  if (batteryLife <= kLowBattery) ShowWarning(true);
  // Only the buttons need control; the drain and the warnings above go on without it.
  if (!IsActive()) return;
  if (SwitchPressed()) {
    if (isUse) {
      SwitchOff();
      ShowLit(false);
    } else if (!IsEmpty()) {
      SwitchOn();
      ShowLit(true);
    }
  }
  // Handled after the switch, so pressing both with an empty battery loads the spare but leaves
  // the light off until the next press.
  if (world().input().GetButtonDown("LoadFlashlight") && batteries >= 1) LoadSpare();
}

void FlashlightOffline::SetLights(bool on) {
  FlashlightBase::SetLights(on);
  if (Light* l = flashlight3.get()) l->SetEnabled(on);
}

void FlashlightOffline::ShowSpares() {
  if (Text* label = batteriesText.get()) label->text = std::to_string(batteries) + "/" + std::to_string(allBatteries);
}

// The bar's fill is the picture on the bar's children; the animator runs the warning.
void FlashlightOffline::ShowWarning(bool low) {
  if (Slider* bar = baterryProgress.get())
    if (Image* fill = bar->object().GetComponentInChildren<Image>()) fill->color = low ? kLowColor : kChargedColor;
  if (Animator* anim = batteryAnim.get()) {
    anim->SetBool("DefaultBattery", !low);
    anim->SetBool("LowBattery", low);
  }
}

// A spare fills the battery; the light stays as it was.
void FlashlightOffline::LoadSpare() {
  // The caller has checked that at least one spare is left; nothing here stops the count from
  // going negative.
  --batteries;
  batteryLife = maxBatteryLife;
  // Cleared here because a lit light drops below full before the next full test, which would then
  // not clear the warning.
  ShowWarning(false);
}

DM_REGISTER_COMPONENT(FlashlightOffline)

}  // namespace dm
