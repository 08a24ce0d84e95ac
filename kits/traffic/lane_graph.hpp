// TrafficLaneGraph: the lanes cars drive on, as scene data. Nodes are points on the street; an
// edge is a stretch a car drives from one node to the next (along a lane, or across a junction).
// A node with a junction index is where a car waits for its turn before that junction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace kits {

class TrafficLaneGraph : public engine::Component {
 public:
  std::vector<engine::Vector3> nodes;
  std::vector<int> nodeJunction;  // -1: no junction ahead
  std::vector<int> edgeFrom;
  std::vector<int> edgeTo;
  std::vector<engine::Vector3> junctions;

  // Edges leaving each node, in edge order; empty when the lists do not fit together.
  [[nodiscard]] std::vector<std::vector<int>> Outgoing() const;
  // True when every edge names two existing nodes and every junction index exists. Every car asks
  // each step, so the answer is kept: the lists are walked again when one of them was resized or
  // moved, and otherwise once a frame (for values changed in place).
  [[nodiscard]] bool Consistent() const;

  // Right of way at a junction: the first car to ask holds it until it releases it, and every
  // other car waits. False for a junction index the graph does not have.
  bool TakeJunction(int junction, const void* car);
  void ReleaseJunction(int junction, const void* car);

 private:
  [[nodiscard]] bool Walk() const;

  std::vector<const void*> holders_;
  // What the last walk of the lists saw, and its answer.
  struct Checked {
    std::array<const void*, 5> data{};
    std::array<std::size_t, 5> sizes{};
    std::int64_t frame = -1;
    bool consistent = false;
  };
  mutable Checked checked_;
};

}  // namespace kits
