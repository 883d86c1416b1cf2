/*
 * Lets a player take a banana by standing in its trigger and pressing "Get". Entering stores the
 * local player in inside_, OnFrame reads the button while that is set, and the remote call leads
 * to GetABanana, where the owner starts the delayed removal.
 */
#include "game/online/GatherBanana.h"

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/WireContract.h"
#include "game/player/PlayerAnimatorController.h"
#include "game/player/PressEtoGet.h"

namespace dm {

namespace {

constexpr const char* kPlayerTag = "Player";

void SetObjective(SceneObject& avatar, bool standing) {
  if (auto* body = avatar.GetComponent<PlayerAnimatorController>()) body->isobjetive = standing;
}

}  // namespace

// OnFrame sends "GetABanana" as text, so a rename here has to be made there too.
void GatherBanana::Reflect(TypeBuilder<GatherBanana>& type) {
  type.Field("get", &GatherBanana::get)
      .Method("GetABanana", &GatherBanana::GetABanana)
      .Method("DestroyBanana", &GatherBanana::DestroyBanana);
}

void GatherBanana::OnCreate() {
  // A prompt that is already set is kept; the search by object name is only the fallback, and
  // finding none leaves the banana usable without a prompt.
  if (get) return;
  if (SceneObject* prompt = world().FindObject("Press E To Get")) get = Ref<PressEtoGet>(prompt->GetComponent<PressEtoGet>());
}

bool GatherBanana::IsLocalPlayer(const Collider& other) const {
  return other.object().tag == kPlayerTag && world().netBridge().IsMine(other.object());
}

void GatherBanana::OnTriggerEnter(Collider& other) {
  if (other.object().tag != kPlayerTag) return;
  SetObjective(other.object(), true);
  if (!IsLocalPlayer(other)) return;
  inside_ = Ref<SceneObject>(&other.object());
  if (PressEtoGet* prompt = get.get()) prompt->isactive = true;
}

void GatherBanana::OnFrame() {
  if (inside_ && world().input().GetButtonDown("Get")) wire::Send(world().netBridge(), object(), "GetABanana");
}

void GatherBanana::OnTriggerLeave(Collider& other) {
  if (!IsLocalPlayer(other)) return;
  if (inside_.get() == &other.object()) inside_ = {};
  SetObjective(other.object(), false);
  if (PressEtoGet* prompt = get.get()) prompt->HideButton();
}

void GatherBanana::GetABanana() {
  // Clients that do not own the banana ignore the call, so the countdown runs on the owner alone.
  if (world().netBridge().IsMine(object())) StartRoutine(DestroyBanana());
}

Routine GatherBanana::DestroyBanana() {
  co_await WaitSeconds(kTakeSeconds);
  world().netBridge().Destroy(&object());  // a second copy of this routine finds it gone
}

DM_REGISTER_COMPONENT(GatherBanana)

}  // namespace dm
