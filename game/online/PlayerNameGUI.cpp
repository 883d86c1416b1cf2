/*
 * Shows a player's name over his avatar on the other clients and runs the menu attached to it. The
 * owner's copy announces the name by remote call and disables itself; the receiving copies keep
 * the text and the caller's actor number. Until that call arrives `owner` is 0, which keeps the
 * menu shut and the tag out of aiming. Each GUI pass projects the tag to the screen, draws it,
 * handles opening and closing, then runs the open menu and applies its choice.
 */
#include "game/online/PlayerNameGUI.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/GuiCanvas.h"
#include "game/common/Prefs.h"
#include "game/common/WireContract.h"
#include "game/online/Chat.h"
#include "protocol/PlainText.h"

namespace dm {

namespace {

// The tag's text stands in the lowest band of its label, 60 pixels above the head.
constexpr float kTextBand = 30.0f;
// How far from the middle of the view (a share of the screen's width) a tag can be aimed at.
constexpr float kAimReach = 0.15f;

}  // namespace

void PlayerNameGUI::Reflect(TypeBuilder<PlayerNameGUI>& type) {
  type.Field("pname", &PlayerNameGUI::pname)
      .Field("pos", &PlayerNameGUI::pos)
      .Field("isactive", &PlayerNameGUI::isactive)
      .Field("owner", &PlayerNameGUI::owner)
      .Field("menuOpen", &PlayerNameGUI::menuOpen)
      .Method("Name", &PlayerNameGUI::Name);
}

void PlayerNameGUI::OnStart() {
  if (!world().netBridge().IsMine(object())) return;
  // The name the room knows him by: the server suffixes one another player already has.
  pname = world().net().LocalPlayer().nickName;
  wire::Send(world().netBridge(), object(), "Name", {pname});
  SetEnabled(false);
}

void PlayerNameGUI::Name(std::string nameactual) {
  if (world().netBridge().IsMine(object())) return;
  // Taken from the call itself, not from its argument, so muting and kicking act on the player who
  // sent the name.
  owner = world().netBridge().CallSender().actorNumber;
  // A nickname is shown as plain text: it cannot restyle the tag or anything around it.
  pname = net::PlainText(nameactual, net::kMaxNameBytes);
}

bool PlayerNameGUI::TagRect(GuiRect& rect) const {
  const Camera* camera = Camera::Main(world());
  if (!camera) return false;
  const glm::vec3 anchor = pos ? pos->Position() : object().Position();
  const glm::vec3 screen = camera->WorldToScreenPoint(anchor);
  if (screen.z <= 0.0f) return false;  // behind the camera
  const auto height = static_cast<float>(world().display().height);
  // Screen y grows upward and GUI y downward, hence the flip. On a 1080-pixel-high display an
  // anchor at y 700 lies at GUI y 380; the label runs from 180 to 320, ending 60 pixels above it.
  rect = {screen.x - 150.0f, height - screen.y - 200.0f, 300.0f, 140.0f};
  return true;
}

void PlayerNameGUI::OnGui() {
  GuiRect tag;
  if (!TagRect(tag)) {
    // A tag that cannot be placed closes its menu, so it does not come back open when the avatar
    // returns to view.
    menuOpen = false;
    return;
  }
  GuiStyle style;
  style.color = {0.0f, 1.0f, 0.0f, 1.0f};
  style.depth = 2;
  style.bold = true;
  style.align = GuiAlign::LowerCenter;
  std::string text = pname;
  if (OwnerAway()) {
    // His connection dropped: the room keeps his place, and his avatar stands still meanwhile.
    text += IsEnglish(world().prefs()) ? " (reconnecting...)" : " (reconectando...)";
    style.color = {0.7f, 0.7f, 0.7f, 1.0f};
  }
  world().canvas().Label(tag, text, style);
  OpenOrCloseMenu(tag);
  if (menuOpen) RunMenu(tag);
}

PlayerNameGUI* PlayerNameGUI::Aimed(World& world) {
  const Display& display = world.display();
  const glm::vec2 middle(display.width / 2.0f, display.height / 2.0f);
  PlayerNameGUI* best = nullptr;
  // Starting from the reach instead of infinity rejects distant tags in the same comparison: on a
  // display 1920 wide a tag must be under 288 pixels from the middle.
  float bestDistance = kAimReach * static_cast<float>(display.width);
  for (Component* c : world.FindComponents(StaticType())) {
    auto* tag = static_cast<PlayerNameGUI*>(c);
    GuiRect rect;
    if (!tag->IsEnabled() || tag->owner == 0 || !tag->TagRect(rect)) continue;
    // The middle of the text band, not of the label: 15 pixels above the label's bottom edge.
    const glm::vec2 text(rect.x + rect.width / 2.0f, rect.y + rect.height - kTextBand / 2.0f);
    const float distance = glm::length(text - middle);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = tag;
    }
  }
  return best;
}

void PlayerNameGUI::OpenOrCloseMenu(const GuiRect& tag) {
  if (owner == 0) return;  // no name yet: nobody to mute
  const Input& input = world().input();
  if (input.HasButton(kMenuButton) && input.GetButtonDown(kMenuButton)) {
    // Each enabled tag with an owner sees the same press. The aimed one toggles and the others
    // close, so the button leaves at most one menu open.
    menuOpen = Aimed(world()) == this && !menuOpen;
    return;
  }
  // With the cursor hidden a click belongs to the game, not to the tags.
  if (!world().display().cursorVisible || !input.GetKeyDown("mouse 0")) return;
  const float px = input.mousePosition.x;
  const float py = static_cast<float>(world().display().height) - input.mousePosition.y;
  // The clickable area is as wide as the menu and centred on the label, and covers only the text
  // band, not the empty space above it.
  const float textLeft = tag.x + tag.width / 2.0f - PlayerTagMenu::kWidth / 2.0f;
  const float textTop = tag.y + tag.height - kTextBand;
  if (px >= textLeft && px < textLeft + PlayerTagMenu::kWidth && py >= textTop && py < tag.y + tag.height)
    menuOpen = !menuOpen;
}

void PlayerNameGUI::RunMenu(const GuiRect& tag) {
  const Chat* chat = Chat::m_chat(world());
  // Without a chat the player counts as not muted, and Apply ignores a mute choice.
  const bool muted = chat && chat->IsMuted(owner);
  const auto entries = PlayerTagMenu::Entries(muted, world().net().IsMasterClient(), IsEnglish(world().prefs()));
  const float x = tag.x + tag.width / 2.0f - PlayerTagMenu::kWidth / 2.0f;
  const float y = tag.y + tag.height + 4.0f;
  Apply(PlayerTagMenu::Run(world().canvas(), world().input(), x, y, entries,
                           static_cast<float>(world().display().height)));
}

void PlayerNameGUI::Apply(PlayerTagMenu::Choice choice) {
  using Choice = PlayerTagMenu::Choice;
  if (choice == Choice::None) return;
  // Any choice closes the menu, even one that finds no chat to act on.
  menuOpen = false;
  Chat* chat = Chat::m_chat(world());
  if (chat && (choice == Choice::Mute || choice == Choice::Unmute)) chat->SetMuted(owner, choice == Choice::Mute);
  if (choice == Choice::Kick) world().net().KickPlayer(owner);
}

bool PlayerNameGUI::OwnerAway() const {
  if (owner == 0) return false;
  const auto player = world().net().FindPlayer(owner);
  // An owner the room does not list gives false, so his tag keeps its normal look.
  return player && player->isAway;
}

DM_REGISTER_COMPONENT(PlayerNameGUI)

}  // namespace dm
