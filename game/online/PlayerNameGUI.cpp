#include "game/online/PlayerNameGUI.h"

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/GuiCanvas.h"
#include "game/common/Prefs.h"
#include "game/common/WireContract.h"
#include "protocol/PlainText.h"

namespace dm {

void PlayerNameGUI::Reflect(TypeBuilder<PlayerNameGUI>& type) {
  type.Field("pname", &PlayerNameGUI::pname)
      .Field("pos", &PlayerNameGUI::pos)
      .Field("isactive", &PlayerNameGUI::isactive)
      .Method("Name", &PlayerNameGUI::Name);
}

void PlayerNameGUI::OnStart() {
  if (!world().netBridge().IsMine(object())) return;
  pname = world().net().NickName();
  wire::Send(world().netBridge(), object(), "Name", {pname});
  SetEnabled(false);
}

void PlayerNameGUI::Name(std::string nameactual) {
  if (world().netBridge().IsMine(object())) return;
  // A nickname is shown as plain text: it cannot restyle the tag or anything around it.
  pname = net::PlainText(nameactual, net::kMaxNameBytes);
}

void PlayerNameGUI::OnGui() {
  const Camera* camera = Camera::Main(world());
  if (!camera) return;
  const glm::vec3 anchor = pos ? pos->Position() : object().Position();
  const glm::vec3 screen = camera->WorldToScreenPoint(anchor);
  if (screen.z <= 0.0f) return;  // behind the camera
  GuiStyle style;
  style.color = {0.0f, 1.0f, 0.0f, 1.0f};
  style.depth = 2;
  style.bold = true;
  style.align = GuiAlign::LowerCenter;
  const auto height = static_cast<float>(world().display().height);
  std::string tag = pname;
  if (OwnerAway()) {
    // His connection dropped: the room keeps his place, and his avatar stands still meanwhile.
    tag += IsEnglish(world().prefs()) ? " (reconnecting...)" : " (reconectando...)";
    style.color = {0.7f, 0.7f, 0.7f, 1.0f};
  }
  world().canvas().Label({screen.x - 150.0f, height - screen.y - 200.0f, 300.0f, 140.0f}, tag, style);
}

bool PlayerNameGUI::OwnerAway() const {
  const SceneObject* o = &object();
  while (o && o->viewId == 0) o = o->Parent();
  if (!o || o->viewId <= 0) return false;
  const net::NetClient& client = world().net();
  const auto owner = client.FindPlayer(client.OwnerOf(o->viewId));
  return owner && owner->isAway;
}

DM_REGISTER_COMPONENT(PlayerNameGUI)

}  // namespace dm
