/*
 * Compares the button's own choice with the menu's current one each frame and colours the label to
 * match. Nothing is sent by the menu: a changed choice shows up at the next OnFrame.
 */
#include "game/frontend/ChoiceButton.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuPrincipal.h"

namespace dm {

void ChoiceButton::Reflect(TypeBuilder<ChoiceButton>& type) {
  type.Field("text", &ChoiceButton::text)
      .Field("menu", &ChoiceButton::menu)
      .Field("mapName", &ChoiceButton::mapName)
      .Field("ambience", &ChoiceButton::ambience)
      .Field("deselect", &ChoiceButton::deselect)
      .Field("select", &ChoiceButton::select)
      .Field("isSelected", &ChoiceButton::isSelected);
}

void ChoiceButton::OnFrame() {
  const MenuPrincipal* m = menu.get();
  if (!m) return;
  // A non-empty `mapName` makes this a map button and its `ambience` is ignored. With an empty one
  // the number decides, so `ambience` 1 lights up while the menu's `ambient` is 1.
  isSelected = mapName.empty() ? m->ambient == ambience : m->mapName == mapName;
  if (text) text->color = isSelected ? select : deselect;
}

DM_REGISTER_COMPONENT(ChoiceButton)

}  // namespace dm
