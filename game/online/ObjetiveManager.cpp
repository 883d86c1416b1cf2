/*
 * Counts the objects tagged "banana" each frame and shows the number between a prefix and a
 * suffix. The two parts and the colour depend on the side the local player is on, which is worked
 * out at creation and again when the room's master client changes.
 */
#include "game/online/ObjetiveManager.h"

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/common/Prefs.h"
#include "game/online/RoomManager.h"
#include "game/common/WireContract.h"

namespace dm {

void ObjetiveManager::Reflect(TypeBuilder<ObjetiveManager>& type) {
  type.Field("rm", &ObjetiveManager::rm)
      .Field("ObjetiveText", &ObjetiveManager::ObjetiveText)
      .Field("bananasCount", &ObjetiveManager::bananasCount)
      .Field("player", &ObjetiveManager::player)
      .Field("enemy", &ObjetiveManager::enemy);
}

ObjetiveManager::ObjetiveManager() : get("Obtener "), remaining("Restantes") {}

void ObjetiveManager::OnCreate() {
  // The words must be chosen before Restyle builds the label parts from them.
  if (IsEnglish(world().prefs())) {
    get = "Get ";
    remaining = "Remaining";
  }
  Restyle();
}

void ObjetiveManager::Restyle() {
  // Without a room manager the player side is used.
  const bool enemySide = world().net().IsMasterClient() && rm && rm->gameMode == wire::kMassacre;
  if (Text* label = ObjetiveText.get()) label->color = enemySide ? enemy : player;
  alltext1 = enemySide ? std::string() : get;
  alltext2 = enemySide ? " Bananas " + remaining : std::string(" Bananas ");
}

void ObjetiveManager::OnFrame() {
  const int count = static_cast<int>(world().FindObjectsWithTag("banana").size());
  if (count == bananasCount) return;
  bananasCount = count;
  // With 12 bananas the parts join as "Get " + "12" + " Bananas " or "12" + " Bananas Remaining".
  if (Text* label = ObjetiveText.get()) label->text = alltext1 + std::to_string(count) + alltext2;
}

void ObjetiveManager::OnMasterClientSwitched(const net::PlayerInfo&) { Restyle(); }

DM_REGISTER_COMPONENT(ObjetiveManager)

}  // namespace dm
