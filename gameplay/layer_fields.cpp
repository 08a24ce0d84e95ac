/*
 * Turns a JSON value into a layer mask, or returns an error text; `out` is written only once the
 * whole value has been accepted, so a bad item in an array leaves it unchanged.
 */
#include "gameplay/layer_fields.hpp"

namespace gameplay {

engine::FieldError ReadLayerMask(const nlohmann::json& value, engine::LayerMask& out) {
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFFFFFFFFu) {
    out.value = value.get<std::uint32_t>();
    return std::nullopt;
  }
  if (!value.is_array()) {
    return "expected a mask number or an array of layers, got " + value.dump();
  }
  engine::LayerMask mask;
  for (const nlohmann::json& item : value) {
    // Stays -1 for a number out of range or an item of another type, which the check below
    // rejects.
    int layer = -1;
    if (item.is_number_integer() && item.get<std::int64_t>() >= 0 &&
        item.get<std::int64_t>() < engine::LayerMask::kLayerCount) {
      layer = static_cast<int>(item.get<std::int64_t>());
    }
    if (item.is_string()) layer = engine::LayerMask::NameToLayer(item.get<std::string>());
    if (layer < 0 || layer >= engine::LayerMask::kLayerCount) {
      return "unknown layer " + item.dump();
    }
    mask.Add(layer);
  }
  out = mask;
  return std::nullopt;
}

}  // namespace gameplay
