/*
 * On the owner, OnFrame works out each change of state and passes it to Send, which goes through
 * the room or straight to a handler. The handlers change the lights and `isUse`, while the button
 * icon and the bar are set outside them, so a remote player's switch never alters this player's
 * display.
 */
#include "game/player/Flashlight.h"

#include "engine/world/World.h"
#include "engine/render/Light.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/Match.h"
#include "game/common/TouchPadManagerOnline.h"
#include "game/common/WireContract.h"

namespace dm {

// The method names must stay equal to the strings given to the send calls below.
void Flashlight::Reflect(TypeBuilder<Flashlight>& type) {
  type.Base<FlashlightBase>()
      .Field("touchpad", &Flashlight::touchpad)
      .Method("OnFlashlight", &Flashlight::OnFlashlight)
      .Method("OffFlashlight", &Flashlight::OffFlashlight)
      .Method("MissingBattery", &Flashlight::MissingBattery)
      .Method("FullBattery", &Flashlight::FullBattery)
      .Method("LightState", &Flashlight::LightState);
}

bool Flashlight::IsMine() const { return world().netBridge().IsMine(object()); }

int Flashlight::ReadDifficulty() const {
  const Match* match = Match::Of(world());
  // Without a match the stored value is returned, so ApplyDifficulty leaves the difficulty as it
  // was.
  return match ? match->Difficulty() : difficulty;
}

void Flashlight::OnCreate() {
  if (IsMine()) ApplyDifficulty();
}

void Flashlight::OnStart() {
  if (!IsMine()) return;
  // Repeats the setup from OnCreate, which picks up a bar or a match that has appeared since.
  ApplyDifficulty();
  if (!touchpad) touchpad = Ref<TouchPadManagerOnline>(world().FindComponent<TouchPadManagerOnline>());
  if (TouchPadManagerOnline* pad = touchpad.get()) flashlightB = pad->flashlight;
  if (isUse) ShowLit(true);
}

void Flashlight::OnFrame() {
  if (!IsMine()) return;
  ShowCharge();
  Drain(world().time().deltaTime);
  // The handler clears `isUse`, so an empty battery is reported once and not on every frame.
  if (IsEmpty() && isUse) {
    Send("MissingBattery", &Flashlight::MissingBattery);
    ShowLit(false);
  }
  if (IsFull()) {
    // Only a light in use has anything to learn from a full battery: the handler clears
    // `isUse` and nothing else, so the call goes out once, not every frame the battery is full.
    if (isUse) Send("FullBattery", &Flashlight::FullBattery);
    ShowLit(false);
  }
  // Clamping comes after the full test: a pickup that leaves 130 of 100 is first marked out of
  // use, then cut to 100.
  Clamp();
  if (!IsActive() || !SwitchPressed()) return;
  if (isUse) {
    Send("OnFlashlight", &Flashlight::OnFlashlight);
    ShowLit(false);
  } else if (!IsEmpty()) {
    // Reached only with charge left; a press on an empty battery does nothing.
    Send("OffFlashlight", &Flashlight::OffFlashlight);
    ShowLit(true);
  }
}

// A flashlight outside any room (no network identity) is this client's alone.
void Flashlight::Send(const char* call, void (Flashlight::*handler)()) {
  // A successful send ends here, because the handler already runs on the sender too. Without a
  // view id, or when the send fails, the handler is called directly.
  if (object().viewId > 0 && wire::Send(world().netBridge(), object(), call)) return;
  (this->*handler)();
}

bool Flashlight::FromOwner() const { return wire::SentByOwner(world().netBridge(), object()); }

void Flashlight::OnFlashlight() {
  if (FromOwner()) SwitchOff();
}

void Flashlight::OffFlashlight() {
  if (FromOwner()) SwitchOn();
}

void Flashlight::MissingBattery() {
  if (FromOwner()) SwitchOff();
}

void Flashlight::FullBattery() {
  if (FromOwner()) isUse = false;
}

void Flashlight::OnPlayerEnteredRoom(const net::PlayerInfo&) {
  if (!IsMine() || object().viewId <= 0) return;
  // The light itself is read because it can differ from `isUse`: a full battery clears the flag
  // and leaves the lamp burning, which is sent as 1 and 0.
  const bool lit = flashlight && flashlight->IsEnabled();
  wire::Send(world().netBridge(), object(), "LightState", {net::NetArg(lit ? 1 : 0), net::NetArg(isUse ? 1 : 0)});
}

void Flashlight::LightState(int lightsOn, int inUse) {
  if (IsMine() || !FromOwner()) return;
  // SetLights is used instead of SwitchOn or SwitchOff because those would play the click.
  SetLights(lightsOn != 0);
  isUse = inUse != 0;
}

DM_REGISTER_COMPONENT(Flashlight)

}  // namespace dm
