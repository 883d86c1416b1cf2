/*
 * Registers the label component and exposes its string, colour and font size by name.
 */
#include "engine/ui/Text.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void Text::Reflect(TypeBuilder<Text>& type) {
  type.Field("text", &Text::text).Field("color", &Text::color).Field("fontSize", &Text::fontSize);
}

DM_REGISTER_COMPONENT(Text)

}  // namespace dm
