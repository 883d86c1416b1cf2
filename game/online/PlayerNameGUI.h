#pragma once
// The name tag of a player avatar. The owner's copy tells every client (buffered, so later
// joiners learn it too) this player's nickname and hides itself, so no one sees his own tag;
// every other copy draws that nickname, in bold green, over the avatar's head.

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class SceneObject;

class PlayerNameGUI : public Component {
  DM_COMPONENT(PlayerNameGUI)
 public:
  std::string pname;
  Ref<SceneObject> pos;  // the point over the head where the tag sits
  bool isactive = true;

  // Before the first frame: by then the copy knows its network identity and owner.
  void OnStart() override;
  void OnGui() override;

  // Handler of "Name".
  void Name(std::string nameactual);

 private:
  // The avatar's player is away (reconnecting); his tag says so.
  bool OwnerAway() const;
};

}  // namespace dm
