// UiDrawList: one frame's UI geometry, shaped like Dear ImGui's draw lists: one vertex and one
// index buffer for the whole frame, and a new draw command only when the texture changes (clip
// rectangles cut quads on the CPU, so they never split a batch), so a screen of widgets that share
// the font atlas and a few sprite sheets is a handful of draw calls. Positions are screen pixels
// from the bottom-left corner; texture coordinates run from the texture's top-left corner.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/images/texture.hpp"
#include "engine/math/math.hpp"

namespace engine {

struct UiVertex {
  float x, y;
  float u, v;
  std::uint32_t rgba;  // r in the lowest byte
};

struct UiDrawCommand {
  const Texture2D* texture = nullptr;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

class UiDrawList {
 public:
  // Keeps its buffers' capacity, so a steady frame allocates nothing.
  void Clear();

  // A quad over `pixels` showing `uv` (0..1, from the texture's top-left) of `texture`, tinted.
  // Quads outside `clip` (when it has a width) are dropped, those across it are cut to it.
  void AddQuad(const std::shared_ptr<Texture2D>& texture, Rect pixels, Rect uv, Color tint);
  void SetClip(Rect clip) { clip_ = clip; }

  [[nodiscard]] const std::vector<UiVertex>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }
  [[nodiscard]] const std::vector<UiDrawCommand>& commands() const { return commands_; }
  // The textures the commands name, held for as long as the list is.
  [[nodiscard]] const std::vector<std::shared_ptr<Texture2D>>& textures() const {
    return textures_;
  }
  [[nodiscard]] std::size_t quadCount() const { return vertices_.size() / 4; }

  [[nodiscard]] static std::uint32_t Pack(Color color);

 private:
  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<UiDrawCommand> commands_;
  std::vector<std::shared_ptr<Texture2D>> textures_;
  Rect clip_;
};

}  // namespace engine
