/*
 * Switches the label between its two colours on request; a missing label is ignored, and until the
 * first call the label keeps the colour it had.
 */
#include "game/frontend/TextColor.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace dm {

void TextColor::Reflect(TypeBuilder<TextColor>& type) {
  type.Field("text", &TextColor::text)
      .Field("normal", &TextColor::normal)
      .Field("active", &TextColor::active)
      .Method("Active", &TextColor::Active)
      .Method("DeActive", &TextColor::DeActive);
}

void TextColor::Active() {
  if (text) text->color = active;
}

void TextColor::DeActive() {
  if (text) text->color = normal;
}

DM_REGISTER_COMPONENT(TextColor)

}  // namespace dm
