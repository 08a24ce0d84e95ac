// Slider: a value between minValue and maxValue (whole numbers if asked); onValueChanged runs
// when SetValue changes it.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Slider : public Behaviour {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  UiEvent<float> onValueChanged;

  // The stored value within the range (rounded with wholeNumbers).
  [[nodiscard]] float value() const { return Limit(value_); }
  void SetValue(float value);
  void SetValueWithoutNotify(float value) { value_ = Limit(value); }
  [[nodiscard]] float normalizedValue() const;

 private:
  friend struct SliderFields;
  [[nodiscard]] float Limit(float value) const;

  float value_ = 0.0f;
};

}  // namespace engine
