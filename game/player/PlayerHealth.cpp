/*
 * Connects the shared health rules to the online avatar and its HUD. The owner's copy finds the
 * HUD objects by name at creation and then runs the rules each frame through RunFrame. Die and
 * ShowStats supply the online handling of death and of the stats panel.
 */
#include "game/player/PlayerHealth.h"

#include "engine/anim/LegacyAnimation.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/common/Prefs.h"
#include "game/common/WireContract.h"
#include "game/player/HealthRules.h"

namespace dm {

void PlayerHealth::Reflect(TypeBuilder<PlayerHealth>& type) {
  type.Base<HealthBase>().Field("panelstatsC", &PlayerHealth::panelstatsC);
}

void PlayerHealth::OnCreate() {
  // The look-ups are limited to the owner, so another player's avatar does not pick up this
  // client's HUD.
  if (world().netBridge().IsMine(object())) {
    if (SceneObject* label = world().FindObject("Health")) healthLabel = Ref<Text>(label->GetComponent<Text>());
    if (SceneObject* panel = world().FindObject("Stats")) {
      panelstats = Ref<SceneObject>(panel);
      panelstatsC = Ref<LegacyAnimation>(panel->GetComponent<LegacyAnimation>());
    }
    if (SceneObject* label = world().FindObject(kProtectionLabel))
      protectionLabel = Ref<Text>(label->GetComponent<Text>());
  }
  BeginLife();
}

void PlayerHealth::OnFrame() {
  // The owner alone decides; the other copies only carry the value.
  if (world().netBridge().IsMine(object())) RunFrame();
}

void PlayerHealth::Die() {
  health = 0.0f;
  if (panelstatsC) panelstatsC->Play("close");
  const char* pogrel = nullptr;
  if (spawnDeathsPogrels == DeadTypes::knife) pogrel = wire::kKnifePogrel;
  else if (spawnDeathsPogrels == DeadTypes::chainsaw) pogrel = wire::kSawPogrel;
  else if (spawnDeathsPogrels == DeadTypes::torchfire) pogrel = wire::kBurnedPogrel;
  NetBridge& bridge = world().netBridge();
  // A cause other than knife, chainsaw or torchfire leaves pogrel null: no body or death camera
  // appears, but the avatar is still destroyed.
  if (pogrel) {
    bridge.Instantiate(pogrel, object().Position(), object().Rotation());
    const SceneObject* at = posSpawncameradeath ? posSpawncameradeath.get() : &object();
    if (SceneObject* camera = world().Instantiate(deathCamera, at->Position(), at->Rotation()))
      camera->name = kDeathCameraName;
  }
  // Destroyed last, since the body and the fallback camera spot are placed from this object's
  // position and rotation.
  bridge.Destroy(&object());
}

void PlayerHealth::ShowStats(bool open) {
  if (panelstatsC) panelstatsC->Play(open ? "Open" : "close");
}

DM_REGISTER_COMPONENT(PlayerHealth)

}  // namespace dm
