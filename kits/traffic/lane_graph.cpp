/*
 * Vets the lane lists before they serve as indices into each other, and gives each junction to one
 * car at a time. Outgoing relies on Consistent, which caches Walk's answer. Junction holders sit
 * in a separate table that is not registered as a field.
 */
#include "kits/traffic/lane_graph.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"

namespace kits {

ROBOCITY_REGISTER(TrafficLaneGraph, t) {
  t.Field("nodes", &TrafficLaneGraph::nodes)
      .Field("nodeJunction", &TrafficLaneGraph::nodeJunction)
      .Field("edgeFrom", &TrafficLaneGraph::edgeFrom)
      .Field("edgeTo", &TrafficLaneGraph::edgeTo)
      .Field("junctions", &TrafficLaneGraph::junctions);
}

bool TrafficLaneGraph::Consistent() const {
  const std::array<const void*, 5> data = {nodes.data(), nodeJunction.data(), edgeFrom.data(),
                                           edgeTo.data(), junctions.data()};
  const std::array<std::size_t, 5> sizes = {nodes.size(), nodeJunction.size(), edgeFrom.size(),
                                            edgeTo.size(), junctions.size()};
  const std::int64_t frame = engine::Time::frameCount();
  // Address and size miss a value changed in place, so such a change after a frame's first call
  // shows only in the next frame.
  if (data == checked_.data && sizes == checked_.sizes && frame == checked_.frame) {
    return checked_.consistent;
  }
  checked_ = {data, sizes, frame, Walk()};
  return checked_.consistent;
}

bool TrafficLaneGraph::Walk() const {
  auto node = [&](int i) { return i >= 0 && i < static_cast<int>(nodes.size()); };
  // Must come first: the loop below indexes edgeTo by edgeFrom's size.
  if (edgeFrom.size() != edgeTo.size() || nodeJunction.size() != nodes.size()) return false;
  for (std::size_t e = 0; e < edgeFrom.size(); ++e) {
    if (!node(edgeFrom[e]) || !node(edgeTo[e])) return false;
  }
  for (int junction : nodeJunction) {
    if (junction < -1 || junction >= static_cast<int>(junctions.size())) return false;
  }
  return true;
}

std::vector<std::vector<int>> TrafficLaneGraph::Outgoing() const {
  if (!Consistent()) return {};
  std::vector<std::vector<int>> out(nodes.size());
  for (std::size_t e = 0; e < edgeFrom.size(); ++e) {
    // With three nodes and edges 0→1, 0→2, 1→0 this gives {0, 1}, {2}, {}.
    out[static_cast<std::size_t>(edgeFrom[e])].push_back(static_cast<int>(e));
  }
  return out;
}

bool TrafficLaneGraph::TakeJunction(int junction, const void* car) {
  if (junction < 0 || junction >= static_cast<int>(junctions.size())) return false;
  // Sized on first use; new slots start free and existing holders stay.
  holders_.resize(junctions.size(), nullptr);
  const void*& holder = holders_[static_cast<std::size_t>(junction)];
  // The holder may ask again and still gets true.
  if (holder != nullptr && holder != car) return false;
  holder = car;
  return true;
}

void TrafficLaneGraph::ReleaseJunction(int junction, const void* car) {
  if (junction < 0 || junction >= static_cast<int>(holders_.size())) return;
  // A car that does not hold the junction cannot free it for another. Cars are compared by address
  // only, never dereferenced.
  if (holders_[static_cast<std::size_t>(junction)] == car) {
    holders_[static_cast<std::size_t>(junction)] = nullptr;
  }
}

}  // namespace kits
