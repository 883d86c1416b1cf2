/*
 * Registers the picture component and makes its sprite, tint and fill fraction reachable by name.
 */
#include "engine/ui/Image.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void Image::Reflect(TypeBuilder<Image>& type) {
  type.Field("sprite", &Image::sprite).Field("color", &Image::color).Field("fillAmount", &Image::fillAmount);
}

DM_REGISTER_COMPONENT(Image)

}  // namespace dm
