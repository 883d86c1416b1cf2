/*
 * Keeps a slider's value within its limits and announces changes. Both setters go through
 * Normalise; only SetValue runs the bound actions.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/TypeBuilder.h"

namespace dm {

void Slider::Reflect(TypeBuilder<Slider>& type) {
  type.Field("value", &Slider::value, &Slider::SetValue)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue);
}

float Slider::Normalise(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float newValue) {
  newValue = Normalise(newValue);
  // Compared after normalising, so pushing past an end stays silent.
  if (newValue == value) return;
  value = newValue;
  RunWidgetActions(services(), onValueChanged, Value(value));
}

void Slider::SetValueWithoutNotify(float newValue) { value = Normalise(newValue); }

DM_REGISTER_COMPONENT(Slider)

}  // namespace dm
