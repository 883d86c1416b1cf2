#pragma once
// A slider between minValue and maxValue, optionally snapping to whole numbers.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/WidgetAction.h"

namespace dm {

class Slider : public Component {
  DM_COMPONENT(Slider)
 public:
  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  std::vector<WidgetAction> onValueChanged;

  // Changes the value as a player would: clamped, snapped, and announced when it changed.
  void SetValue(float newValue);
  // Changes the value without announcing it (code setting up the widget).
  void SetValueWithoutNotify(float newValue);

 private:
  float Normalise(float v) const;
};

}  // namespace dm
