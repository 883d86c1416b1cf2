#pragma once
// What the online and the campaign pickups share: the player walks into the trigger volume,
// the "get" prompt shows, and a press of "Get" while inside takes the pickup. The twins differ
// in which players count (online: only this client's own) and in what a battery or a
// magazine gives.
//
// The press is read each frame for the player inside the volume, not in the physics steps: a
// frame may run no physics step, and a press in such a frame would be lost; a pickup is taken
// at most once, however many steps a frame runs.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class PressEtoGet;
class SceneObject;

class PickUpBase : public Component {
  DM_COMPONENT(PickUpBase)
 public:
  static constexpr int kMagazineRounds = 20;

  int power = 100;
  Ref<PressEtoGet> text;
  bool isBattery = false;
  bool isAmmo = false;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

 protected:
  // Whether this player's presses count here.
  virtual bool Counts(const SceneObject& player) const = 0;
  // What a press gives the player; returns whether the pickup is used up.
  virtual bool Give(SceneObject& player) = 0;

 private:
  bool IsPlayer(const Collider& other) const;
  void FindPrompt();
  // The body animation's "standing in a pickup" flag; the animation component belongs to the
  // online layer, so it is reached by its field's name.
  static void SetObjectiveFlag(SceneObject& player, bool on);

  Ref<SceneObject> inside_;
  bool taken_ = false;
};

}  // namespace dm
