/*
 * Every frame, OnFrame splits on whether this client owns the avatar. The owner's number comes
 * from the preferences, drives the first-person model and goes out through Send when it changes;
 * on other clients SyncWeapon stores the number and the next OnFrame turns it into models and
 * animations. Both sides keep it in `weapon`, the shared index into the model lists and the
 * animation list.
 */
#include "game/weapons/WeaponsType.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/common/WireContract.h"

namespace dm {

namespace {

SceneObject* At(const std::vector<Ref<SceneObject>>& list, int index) {
  // Gives null for a negative or too large number, and SetShown ignores null, so a short list just
  // shows nothing.
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get() : nullptr;
}

void SetShown(SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace

void WeaponsType::Reflect(TypeBuilder<WeaponsType>& type) {
  type.Field("weapons", &WeaponsType::weapons)
      .Field("weapon", &WeaponsType::weapon)
      .Field("weaponsplayer", &WeaponsType::weaponsplayer)
      .Field("animations", &WeaponsType::animations)
      .Field("pac", &WeaponsType::pac)
      .Field("weaponsound", &WeaponsType::weaponsound)
      .Field("knifeclip", &WeaponsType::knifeclip)
      .Field("weaponclip", &WeaponsType::weaponclip)
      .Method("SyncWeapon", &WeaponsType::SyncWeapon)
      .Method("PlaySound", &WeaponsType::PlaySound);
}

bool WeaponsType::IsMine() const { return world().netBridge().IsMine(object()); }

void WeaponsType::OnCreate() {
  // A copy skips this and keeps the field's value until SyncWeapon brings the owner's number.
  if (IsMine()) weapon = GetIntOr(world().prefs(), PrefKeys::WeaponType, weapon);
}

void WeaponsType::OnFrame() {
  const bool mine = IsMine();
  if (weapon >= 0) {
    if (mine) ShowOwnWeapon();
    else ShowCopyWeapon();
  }
  // Comes after ShowOwnWeapon, so a changed number is sent before the attack whose sound depends
  // on it.
  if (mine && world().input().GetButtonDown("Fire1")) Send("PlaySound", {});
}

void WeaponsType::ShowOwnWeapon() {
  SetShown(At(weapons, weapon), true);
  SetShown(At(weaponsplayer, weapon), false);  // his own body's copy would float before his eyes
  GiveAnimations();
  // sentWeapon_ starts at -1, so even weapon 0 is sent on the first frame; after that only a
  // change is.
  if (weapon != sentWeapon_) {
    sentWeapon_ = weapon;
    Send("SyncWeapon", {weapon});
  }
}

void WeaponsType::ShowCopyWeapon() {
  // OnFrame has already ruled out negatives, so the cast keeps the value. A received number of 3
  // or more leaves the models as they were.
  if (static_cast<size_t>(weapon) >= kBodyModels) return;
  SetShown(At(weapons, weapon), false);
  // Sets every body slot, so a switch from 0 to 1 hides model 0 as it shows model 1.
  for (int i = 0; i < static_cast<int>(kBodyModels); ++i) SetShown(At(weaponsplayer, i), i == weapon);
  GiveAnimations();
}

void WeaponsType::GiveAnimations() {
  Animator* body = pac.get();
  if (!body || weapon < 0 || static_cast<size_t>(weapon) >= animations.size()) return;
  const std::string& set = animations[static_cast<size_t>(weapon)];
  if (body->runtimeAnimatorController != set) body->runtimeAnimatorController = set;
}

// Outside any room (no network identity) there is nobody to tell.
void WeaponsType::Send(const char* call, const std::vector<int>& args) {
  if (object().viewId <= 0) return;
  std::vector<net::NetArg> netArgs(args.begin(), args.end());
  wire::Send(world().netBridge(), object(), call, netArgs);
}

void WeaponsType::SyncWeapon(int weapon2) {
  if (!IsMine() && wire::SentByOwner(world().netBridge(), object())) weapon = weapon2;
}

void WeaponsType::PlaySound() {
  if (IsMine() || !wire::SentByOwner(world().netBridge(), object())) return;
  AudioSource* source = weaponsound.get();
  if (!source) return;
  // The clip follows the number last received here. Weapon 2 has a body slot but no clip, and
  // returns before Stop.
  if (weapon == kPistol) source->clip = weaponclip;
  else if (weapon == kKnife) source->clip = knifeclip;
  else return;
  source->Stop();
  source->Play();
}

DM_REGISTER_COMPONENT(WeaponsType)

}  // namespace dm
