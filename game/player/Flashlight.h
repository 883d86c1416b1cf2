#pragma once
// The online player's flashlight. The owner alone drains the battery and reads the switch;
// the light's state reaches every copy through remote calls whose handlers run everywhere
// (the sender's at once). The names are the protocol's: "OnFlashlight" puts the light out and
// "OffFlashlight" lights it. Battery pickups lying in the map refill `batteryLife` directly.
// A player who enters the room later is told the light's state ("LightState"), silently, so
// that he sees it as its owner has it. Calls from anyone but the avatar's owner are ignored.

#include "engine/core/Ref.h"
#include "engine/net/NetListener.h"
#include "game/player/FlashlightBase.h"

namespace dm {

class TouchPadManagerOnline;

class Flashlight : public FlashlightBase, public net::NetListener {
  DM_COMPONENT(Flashlight)
 public:
  Ref<TouchPadManagerOnline> touchpad;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  // Remote-call handlers.
  void OnFlashlight();
  void OffFlashlight();
  void MissingBattery();
  void FullBattery();
  void LightState(int lightsOn, int inUse);

  void OnPlayerEnteredRoom(const net::PlayerInfo& player) override;

 protected:
  int ReadDifficulty() const override;

 private:
  bool IsMine() const;
  bool FromOwner() const;
  void Send(const char* call, void (Flashlight::*handler)());
};

}  // namespace dm
