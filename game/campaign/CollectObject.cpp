#include "game/campaign/CollectObject.h"

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/campaign/ByName.h"
#include "game/campaign/ObjetiveManagerOffline.h"
#include "game/campaign/SwitchObjects.h"
#include "game/player/PressEtoGet.h"

namespace dm {

namespace {

constexpr const char* kBodyAnimation = "PlayerAnimatorControllerOffline";

bool IsPlayer(const Collider& other) { return other.object().tag == "Player"; }

}  // namespace

void CollectObject::Reflect(TypeBuilder<CollectObject>& type) {
  type.Field("press", &CollectObject::press)
      .Field("objs", &CollectObject::objs)
      .Field("activeObjs", &CollectObject::activeObjs)
      .Field("deactiveObjs", &CollectObject::deactiveObjs)
      .Field("useObjetiveManager", &CollectObject::useObjetiveManager)
      .Field("man", &CollectObject::man)
      .Method("CollectObj", &CollectObject::CollectObj);
}

void CollectObject::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other)) return;
  lastStay_ = world().time().fixedTime;
  if (PressEtoGet* prompt = press.get()) prompt->isactive = true;
  SetFieldByName(FindComponentByName(&other.object(), kBodyAnimation), "isobjetive", Value(true));
}

void CollectObject::OnTriggerStay(Collider& other) {
  if (IsPlayer(other)) lastStay_ = world().time().fixedTime;
}

// The press is read once a frame: a frame may run no physics step at all, and a press read only
// in the steps would then be lost. The player counts as inside while the last physics step or
// the one before found him there.
void CollectObject::OnFrame() {
  const Time& time = world().time();
  const bool inside = time.fixedTime - lastStay_ <= 1.5 * time.fixedDeltaTime;
  if (inside && world().input().GetButtonDown("Get")) StartRoutine(CollectObj());
}

void CollectObject::OnTriggerLeave(Collider& other) {
  if (!IsPlayer(other)) return;
  lastStay_ = -1e9;
  SetFieldByName(FindComponentByName(&other.object(), kBodyAnimation), "isobjetive", Value(false));
  HidePrompt();
}

void CollectObject::HidePrompt() {
  if (PressEtoGet* prompt = press.get()) prompt->HideButton();
}

Routine CollectObject::CollectObj() {
  co_await WaitSeconds(kCollectSeconds);
  Taken();
}

void CollectObject::CatchUp() {
  if (object().ActiveSelf()) Taken();
}

void CollectObject::Taken() {
  if (objs) {
    SwitchObjects(activeObjs, true);
    SwitchObjects(deactiveObjs, false);
  }
  if (useObjetiveManager)
    if (ObjetiveManagerOffline* counter = man.get()) {
      ++counter->objetives;
      counter->CompletionTest();
    }
  // A collected item leaves no prompt behind, even with the player still where it lay.
  HidePrompt();
  object().SetActive(false);
}

void CollectObject::MakeCollectable(bool withPrompt) {
  SetEnabled(true);
  if (auto* sphere = GetComponent<SphereCollider>()) sphere->SetEnabled(true);
  if (withPrompt)
    if (auto* prompt = GetComponent<PressEtoGet>()) prompt->SetEnabled(true);
}

DM_REGISTER_COMPONENT(CollectObject)

}  // namespace dm
