// DebugOverlay: the window build's Dear ImGui overlay, toggled with F1: frame time (with a graph
// of the last seconds), the renderer's draw calls, the world's overdraw (measured while the
// overlay shows), the log's last lines, and sections that other parts of the game add (the
// configuration state, the ad networks' journal), each a JSON value shown as a tree. Hidden, it
// costs nothing but its F1 check.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/window.hpp"

namespace engine {

class DebugOverlay {
 public:
  using Snapshot = std::function<nlohmann::ordered_json()>;

  // Sets ImGui up on the window (its GL context current) and registers the overlay pass.
  explicit DebugOverlay(Window& window);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  void SetVisible(bool visible) { visible_ = visible; }
  [[nodiscard]] bool visible() const { return visible_; }

  // Sections stay registered across overlays; returns an id for RemoveSection.
  static int AddSection(std::string title, Snapshot snapshot);
  static void RemoveSection(int id);

 private:
  struct Impl;
  void Draw();

  Window& window_;
  std::unique_ptr<Impl> impl_;
  bool visible_ = false;
  bool measuring_ = false;
  int listener_ = 0;
  int passId_ = 0;
};

}  // namespace engine
