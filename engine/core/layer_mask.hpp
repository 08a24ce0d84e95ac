// LayerMask: the 32 object layers by name and masks over them. Layers 0, 1, 2, 4 and 5 have
// their usual names ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI"); others are
// named by the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  std::uint32_t value = 0;

  static constexpr int kLayerCount = 32;

  // -1 for a name no layer has.
  [[nodiscard]] static int NameToLayer(std::string_view name);
  // "" for an unnamed or out-of-range layer.
  [[nodiscard]] static std::string LayerToName(int layer);
  // Names a layer; false for an index outside 0..31.
  static bool SetLayerName(int layer, std::string name);
  // Mask of the named layers; unknown names add nothing.
  template <class... Names>
  [[nodiscard]] static LayerMask GetMask(Names... names) {
    LayerMask mask;
    (mask.Add(NameToLayer(names)), ...);
    return mask;
  }
  [[nodiscard]] bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (value & (1u << layer)) != 0;
  }
  void Add(int layer) {
    if (layer >= 0 && layer < kLayerCount) value |= 1u << layer;
  }
};

}  // namespace engine
