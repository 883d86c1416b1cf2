/*
 * Exposes a widget's placement values to reflection as plain fields, without setters that check or
 * adjust them.
 */
#include "engine/ui/WidgetRect.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void WidgetRect::Reflect(TypeBuilder<WidgetRect>& type) {
  type.Field("anchor", &WidgetRect::anchor)
      .Field("pivot", &WidgetRect::pivot)
      .Field("position", &WidgetRect::position)
      .Field("size", &WidgetRect::size)
      .Field("stretch", &WidgetRect::stretch);
}

DM_REGISTER_COMPONENT(WidgetRect)

}  // namespace dm
