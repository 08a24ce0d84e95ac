// Layer masks in gameplay scene data: a mask number, or an array of layer numbers or names.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/field_codec.hpp"
#include "engine/core/layer_mask.hpp"

namespace gameplay {

[[nodiscard]] engine::FieldError ReadLayerMask(const nlohmann::json& value, engine::LayerMask& out);

template <class T, engine::LayerMask T::*member>
engine::FieldError LayerMaskField(T& component, const nlohmann::json& value,
                                  engine::FieldContext&) {
  return ReadLayerMask(value, component.*member);
}

}  // namespace gameplay
