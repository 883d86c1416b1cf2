#include "game/online/GatherBanana.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/online/WireContract.h"
#include "game/player/PlayerAnimatorController.h"

namespace dm {

namespace {

constexpr const char* kPlayerTag = "Player";

void SetObjective(SceneObject& avatar, bool standing) {
  if (auto* body = avatar.GetComponent<PlayerAnimatorController>()) body->isobjetive = standing;
}

}  // namespace

void GatherBanana::Reflect(TypeBuilder<GatherBanana>& type) {
  type.Method("GetABanana", &GatherBanana::GetABanana).Method("DestroyBanana", &GatherBanana::DestroyBanana);
}

bool GatherBanana::IsLocalPlayer(const Collider& other) const {
  return other.object().tag == kPlayerTag && world().netBridge().IsMine(other.object());
}

void GatherBanana::OnTriggerEnter(Collider& other) {
  if (other.object().tag != kPlayerTag) return;
  SetObjective(other.object(), true);
}

void GatherBanana::OnTriggerStay(Collider& other) {
  if (IsLocalPlayer(other) && world().input().GetButtonDown("Get")) wire::Send(world().netBridge(), object(), "GetABanana");
}

void GatherBanana::OnTriggerLeave(Collider& other) {
  if (!IsLocalPlayer(other)) return;
  SetObjective(other.object(), false);
}

void GatherBanana::GetABanana() {
  if (world().netBridge().IsMine(object())) StartRoutine(DestroyBanana());
}

Routine GatherBanana::DestroyBanana() {
  co_await WaitSeconds(kTakeSeconds);
  world().netBridge().Destroy(&object());  // a second copy of this routine finds it gone
}

DM_REGISTER_COMPONENT(GatherBanana)

}  // namespace dm
