// CityPlan: the layout of one generated city, drawn from a seed: a grid of two-way streets with
// a lane each way and junctions where they cross, sidewalks around every block, blocks of
// buildings (boxes of varied heights and colours) or parks, centre lines on the streets, a closed
// row of buildings round the city, spawn
// points for robots and police, waypoints for pedestrians on the sidewalks and the traffic lane
// graph. The same seed and settings always give the same plan.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace citygen {

struct Point {
  double x = 0;
  double y = 0;
  double z = 0;
};

struct CitySettings {
  std::uint64_t seed = 1;
  int blocksX = 5;  // blocks along x; the grid has one street more than blocks each way
  int blocksZ = 5;
  double blockSize = 48;  // kerb to kerb of one block, sidewalk included
  double laneWidth = 4;   // one lane each way per street
  double sidewalkWidth = 3;
  double parkShare = 0.15;  // share of blocks that are parks
};

struct Box {
  std::string name;
  Point centre;
  Point size;
  std::string colour;  // "#rrggbb"
};

struct Park {
  std::string name;
  Box lawn;
  std::vector<Point> trees;  // foot of each tree
};

struct Spot {
  std::string name;
  Point position;
  double heading = 0;  // degrees about y, 0 = +z
};

// Nodes sit at the ends of each lane: a lane runs from the entry node just past one junction to
// the exit node just before the next, and each junction links the exit nodes that reach it to
// the entry nodes that leave it (every way but back). A car waits at an exit node for its turn.
struct LaneGraph {
  std::vector<Point> nodes;
  std::vector<int> nodeJunction;  // the junction an exit node waits at; -1 for entry nodes
  std::vector<int> edgeFrom;
  std::vector<int> edgeTo;
  std::vector<Point> junctions;  // centre of each junction
};

struct CityPlan {
  CitySettings settings;
  double extentX = 0;  // the city covers [0, extentX] x [0, extentZ]
  double extentZ = 0;
  double roadWidth = 0;
  std::vector<Box> sidewalks;
  std::vector<Box> markings;  // the centre line of each street, paint only
  // Round the city: a sidewalk and an unbroken row of buildings that keep bodies on the streets,
  // and land beyond them to look at (drawn only, so it adds nothing to the navigation mesh).
  std::vector<Box> outskirts;
  std::vector<Box> land;
  std::vector<Box> buildings;
  std::vector<Park> parks;
  std::vector<Spot> robotSpawns;
  std::vector<Spot> policeSpawns;
  std::vector<Spot> waypoints;
  Spot playerStart;
  LaneGraph lanes;
};

// Throws std::invalid_argument naming the setting when the settings cannot make a city.
[[nodiscard]] CityPlan PlanCity(const CitySettings& settings);

}  // namespace citygen
