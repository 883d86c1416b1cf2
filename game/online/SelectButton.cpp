/*
 * Polls the lobby each frame and compares its current map, ambience and mode with the names stored
 * on the button, so a choice made elsewhere shows without any notification.
 */
#include "game/online/SelectButton.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/online/LobbyClassic.h"

namespace dm {

void SelectButton::Reflect(TypeBuilder<SelectButton>& type) {
  type.Field("text", &SelectButton::text)
      .Field("deselect", &SelectButton::deselect)
      .Field("select", &SelectButton::select)
      .Field("lobby", &SelectButton::lobby)
      .Field("isMap", &SelectButton::isMap)
      .Field("isGameMode", &SelectButton::isGameMode)
      .Field("isSelectedMap", &SelectButton::isSelectedMap)
      .Field("isSelectedGameMode", &SelectButton::isSelectedGameMode)
      .Field("mapName", &SelectButton::mapName)
      .Field("ambientName", &SelectButton::ambientName)
      .Field("gameMode", &SelectButton::gameMode);
}

void SelectButton::OnFrame() {
  LobbyClassic* l = lobby.get();
  // Without a lobby the flags and the colour keep their last values.
  if (!l) return;
  // Both names must match: the same map under another ambience is not selected.
  isSelectedMap = isMap && l->map == mapName && l->ambientname == ambientName;
  if (isMap && text) text->color = isSelectedMap ? select : deselect;
  if (isGameMode) {
    isSelectedGameMode = l->gameMode == gameMode;
    if (text) text->color = isSelectedGameMode ? select : deselect;
  }
}

DM_REGISTER_COMPONENT(SelectButton)

}  // namespace dm
