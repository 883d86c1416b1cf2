#pragma once
// The name tag of a player avatar. The owner's copy tells every client (buffered, so later
// joiners learn it too) this player's nickname and hides itself, so no one sees his own tag;
// every other copy draws that nickname, in bold green, over the avatar's head.
//
// Another player's tag opens a small menu (PlayerTagMenu): clicked while the pointer is free,
// or with the "PlayerMenu" key on the tag nearest the middle of the view. It mutes or unmutes
// that player in the chat, and the room's master may kick him.

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/GuiCanvas.h"
#include "game/online/PlayerTagMenu.h"

namespace dm {

class SceneObject;

class PlayerNameGUI : public Component {
  DM_COMPONENT(PlayerNameGUI)
 public:
  std::string pname;
  Ref<SceneObject> pos;  // the point over the head where the tag sits
  bool isactive = true;
  int32_t owner = 0;      // the player's number, from the sender of "Name"
  bool menuOpen = false;  // this tag's menu is on screen

  // Before the first frame: by then the copy knows its network identity and owner.
  void OnStart() override;
  void OnGui() override;

  // Handler of "Name".
  void Name(std::string nameactual);

  static constexpr const char* kMenuButton = "PlayerMenu";

 private:
  // Where the tag's text is on screen this frame (GUI pixels), or false when behind the view.
  bool TagRect(GuiRect& rect) const;
  // The tag nearest the middle of the view, within reach of the crosshair, or nullptr.
  static PlayerNameGUI* Aimed(World& world);
  void OpenOrCloseMenu(const GuiRect& tag);
  void RunMenu(const GuiRect& tag);
  void Apply(PlayerTagMenu::Choice choice);
  // The avatar's player is away (reconnecting); his tag says so.
  bool OwnerAway() const;
};

}  // namespace dm
