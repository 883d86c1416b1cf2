#pragma once
// Highlights a label while the pointer is over it (bound to pointer events in level data).

#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class Text;

class TextColor : public Component {
  DM_COMPONENT(TextColor)
 public:
  Ref<Text> text;
  Color normal{1.0f, 1.0f, 1.0f, 1.0f};
  Color active{1.0f, 0.0f, 0.0f, 1.0f};

  void Active();
  void DeActive();
};

}  // namespace dm
