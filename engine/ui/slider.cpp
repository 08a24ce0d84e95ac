/*
 * Registers the slider's fields and keeps its value within the range. Loading stores the raw
 * number, while SetValue limits it, stores it and then tells the listeners.
 */
#include "engine/ui/slider.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"

namespace engine {

struct SliderFields {
  static FieldError ReadValue(Slider& slider, const nlohmann::json& value, FieldContext& context) {
    // Kept as given; value() limits it once the range fields are read too.
    return FieldCodec<float>::Read(value, slider.value_, context);
  }
};

ROBOCITY_REGISTER(Slider, t) {
  t.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("interactable", &Slider::interactable)
      .Field("onValueChanged", &Slider::onValueChanged)
      .FieldReader("value", &SliderFields::ReadValue)
      .Method("SetValue", &Slider::SetValue);
}

// Sorting the ends first lets a slider run backwards, with minValue above maxValue.
float Slider::Limit(float value) const {
  float low = std::min(minValue, maxValue);
  float high = std::max(minValue, maxValue);
  float limited = Mathf::Clamp(value, low, high);
  return wholeNumbers ? std::round(limited) : limited;
}

void Slider::SetValue(float value) {
  float before = this->value();
  value_ = Limit(value);
  // Compared after limiting, so pushing past an end the slider already rests on notifies nobody.
  // The new value is stored before the listeners run, so they read it from value().
  if (value_ == before) return;
  std::string owner =
      gameObject() != nullptr ? "Slider \"" + gameObject()->path() + "\"" : "Slider";
  onValueChanged.Invoke(owner, value_);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: from 10 to 0, value 2.5 gives -7.5
  // / -10 = 0.75.
  if (maxValue == minValue) return 0.0f;
  return (value() - minValue) / (maxValue - minValue);
}

}  // namespace engine
