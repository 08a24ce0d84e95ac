/*
 * Plans a grid city as plain data: boxes, spots and a lane graph. PlanCity checks the settings and
 * seeds the shared random generator, then a Planner used once fills the plan step by step. Streets
 * run along both axes with one more street than blocks, and positions come from the street centre
 * lines. Blocks become parks or groups of buildings, lanes join the junctions, and a ring of
 * buildings and land closes the city off. Police spawns read the finished lane graph, and the
 * steps draw from the same random sequence, so their order shapes the result.
 */
#include "tools/city-generator/city_plan.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/math/random.hpp"

namespace citygen {
namespace {

constexpr double kSidewalkHeight = 0.2;
constexpr double kLawnHeight = 0.1;
constexpr double kLotGap = 2.0;
constexpr double kMinHeight = 6.0;
constexpr double kMaxHeight = 42.0;
constexpr int kPoliceSpawns = 8;

// Facade colours: concrete, brick, sandstone, glass, plaster.
constexpr std::array<std::array<int, 3>, 8> kFacades = {{{150, 150, 155},
                                                         {160, 82, 60},
                                                         {205, 185, 140},
                                                         {90, 120, 150},
                                                         {225, 220, 205},
                                                         {120, 110, 100},
                                                         {180, 120, 90},
                                                         {110, 140, 130}}};

// Keeps two decimals. Anything thinner than 0.01 can vanish in it, so small heights must be chosen
// with this in mind.
double Rounded(double value) {
  return std::round(value * 100.0) / 100.0;
}

Point At(double x, double y, double z) {
  return {Rounded(x), Rounded(y), Rounded(z)};
}

// Takes one draw from the shared generator, so adding or removing a call changes what all later
// random choices get.
double Between(double low, double high) {
  return low + (high - low) * engine::Random::Value();
}

// Clamping keeps every channel to two hex digits, so the text is 7 characters and fits the buffer
// with its terminator.
std::string Hex(int r, int g, int b) {
  auto clamp = [](int v) { return std::clamp(v, 0, 255); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", clamp(r), clamp(g), clamp(b));
  return text;
}

std::string FacadeColour() {
  const auto& base = kFacades[engine::Random::Below(kFacades.size())];
  // One shade is added to all three channels, which makes the colour lighter or darker: shade 10
  // turns {150, 150, 155} into #a0a0a5.
  int shade = engine::Random::Range(-18, 19);
  return Hex(base[0] + shade, base[1] + shade, base[2] + shade);
}

void Check(bool ok, const char* setting, const char* what) {
  if (!ok) throw std::invalid_argument(std::string("city setting ") + setting + ": " + what);
}

// Good for one plan only, as Make moves the result out of it.
class Planner {
 public:
  explicit Planner(const CitySettings& settings) {
    plan_.settings = settings;
    plan_.roadWidth = 2 * settings.laneWidth;
    pitch_ = settings.blockSize + plan_.roadWidth;
    // The extra road width is the street after the last block. With lanes of 4 and blocks of 60
    // the road is 8 and the pitch 68, so three blocks span 3 * 68 + 8 = 212.
    plan_.extentX = settings.blocksX * pitch_ + plan_.roadWidth;
    plan_.extentZ = settings.blocksZ * pitch_ + plan_.roadWidth;
  }

  CityPlan Make() {
    const CitySettings& s = plan_.settings;
    std::vector<bool> parks(static_cast<std::size_t>(s.blocksX * s.blocksZ));
    // Parks are chosen for the whole grid before any block is built, because the fallback below
    // has to know whether there is one at all. It applies even when parkShare is 0.
    for (std::size_t i = 0; i < parks.size(); ++i) parks[i] = engine::Random::Value() < s.parkShare;
    // A city of four blocks or more always has a park to fight in.
    if (parks.size() >= 4 && std::find(parks.begin(), parks.end(), true) == parks.end()) {
      parks[engine::Random::Below(parks.size())] = true;
    }
    for (int bz = 0; bz < s.blocksZ; ++bz) {
      for (int bx = 0; bx < s.blocksX; ++bx) {
        Block(bx, bz, parks[static_cast<std::size_t>(bz * s.blocksX + bx)]);
      }
    }
    // Lanes must run before PoliceSpawns, which picks from its edges.
    Lanes();
    Markings();
    PoliceSpawns();
    Outskirts();
    int midX = s.blocksX / 2;
    int midZ = s.blocksZ / 2;
    // The player starts in the middle of a junction: with 3 blocks along an axis the index is 1,
    // the second of four streets.
    plan_.playerStart = {"PlayerStart", At(Street(midX), 0, Street(midZ)), 0};
    // A member is not moved by a plain return, so without std::move the whole plan would be
    // copied.
    return std::move(plan_);
  }

 private:
  // Centre line of a street, counted from 0 up to and including the number of blocks. With road 8
  // and pitch 68 the first lies at 4 and the next at 72.
  [[nodiscard]] double Street(int index) const { return plan_.roadWidth / 2 + index * pitch_; }

  // One thin strip down the middle of every street, between the two lanes.
  void Markings() {
    const CitySettings& s = plan_.settings;
    const double width = 0.2, height = 0.02;
    for (int i = 0; i <= s.blocksX; ++i) {
      plan_.markings.push_back({"CentreLineX" + std::to_string(i + 1),
                                At(Street(i), height / 2, plan_.extentZ / 2),
                                At(width, height, plan_.extentZ), "#e3c13b"});
    }
    for (int j = 0; j <= s.blocksZ; ++j) {
      plan_.markings.push_back({"CentreLineZ" + std::to_string(j + 1),
                                At(plan_.extentX / 2, height / 2, Street(j)),
                                At(plan_.extentX, height, width), "#e3c13b"});
    }
  }

  void Block(int bx, int bz, bool park) {
    const CitySettings& s = plan_.settings;
    // Indices start at 0 but names at 1, so block (0, 2) is called "1_3".
    std::string id = std::to_string(bx + 1) + "_" + std::to_string(bz + 1);
    double x0 = Street(bx) + plan_.roadWidth / 2;
    double z0 = Street(bz) + plan_.roadWidth / 2;
    double centreX = x0 + s.blockSize / 2;
    double centreZ = z0 + s.blockSize / 2;
    plan_.sidewalks.push_back({"Sidewalk" + id, At(centreX, kSidewalkHeight / 2, centreZ),
                               At(s.blockSize, kSidewalkHeight, s.blockSize), "#9a9a96"});

    // Pedestrians walk the sidewalk ring from corner to corner; robots come in at one corner.
    double inner = s.blockSize - 2 * s.sidewalkWidth;
    double half = s.blockSize / 2 - s.sidewalkWidth / 2;
    // The corners go round the ring, so neighbours in the list share a side. Each block adds
    // exactly four waypoints in this order, one after another.
    const std::array<std::array<double, 2>, 4> corners = {
        {{-half, -half}, {half, -half}, {half, half}, {-half, half}}};
    for (const auto& corner : corners) {
      plan_.waypoints.push_back({"Waypoint" + std::to_string(plan_.waypoints.size() + 1),
                                 At(centreX + corner[0], kSidewalkHeight, centreZ + corner[1]), 0});
    }
    const auto& entry = corners[engine::Random::Below(corners.size())];
    plan_.robotSpawns.push_back({"RobotSpawn" + std::to_string(plan_.robotSpawns.size() + 1),
                                 At(centreX + entry[0], kSidewalkHeight, centreZ + entry[1]), 0});

    if (park) {
      Park(id, centreX, centreZ, inner);
    } else {
      Buildings(id, centreX, centreZ, inner);
    }
  }

  void Park(const std::string& id, double centreX, double centreZ, double inner) {
    // The type needs its namespace here because the method of the same name hides it.
    citygen::Park park;
    park.name = "Park" + id;
    // The lawn lies on the sidewalk slab: its centre is at 0.2 + 0.05 = 0.25 and its top at 0.3,
    // where the trees stand.
    park.lawn = {"Lawn", At(centreX, kSidewalkHeight + kLawnHeight / 2, centreZ),
                 At(inner, kLawnHeight, inner), Hex(70, 140 + engine::Random::Range(-15, 16), 60)};
    int trees = engine::Random::Range(5, 10);
    // Keeps the trees 3 away from the lawn's edges. PlanCity guarantees an inner side of at least
    // 12, so the reach is never below 3.
    double reach = inner / 2 - 3;
    for (int i = 0; i < trees; ++i) {
      park.trees.push_back(At(centreX + Between(-reach, reach), kSidewalkHeight + kLawnHeight,
                              centreZ + Between(-reach, reach)));
    }
    // The park's middle stays open: robots spawn there.
    plan_.robotSpawns.push_back({"RobotSpawn" + std::to_string(plan_.robotSpawns.size() + 1),
                                 At(centreX, kSidewalkHeight + kLawnHeight, centreZ), 0});
    plan_.parks.push_back(std::move(park));
  }

  void Buildings(const std::string& id, double centreX, double centreZ, double inner) {
    int lots = engine::Random::Range(2, 4);  // 2x2 or 3x3 lots
    // The gaps lie between lots only, not at the outer edge. An inner side of 54 with two lots
    // gives (54 - 2) / 2 = 26, with lot centres at -14 and +14 from the block's centre.
    double lot = (inner - (lots - 1) * kLotGap) / lots;
    double start = -inner / 2 + lot / 2;
    int n = 0;
    for (int lz = 0; lz < lots; ++lz) {
      for (int lx = 0; lx < lots; ++lx) {
        // A building fills 70 to 100 percent of its lot each way and is centred on it, so
        // neighbours stay at least kLotGap apart.
        double width = lot * Between(0.7, 1.0);
        double depth = lot * Between(0.7, 1.0);
        double height = Between(kMinHeight, kMaxHeight);
        double x = centreX + start + lx * (lot + kLotGap);
        double z = centreZ + start + lz * (lot + kLotGap);
        plan_.buildings.push_back({"Building" + id + "_" + std::to_string(++n),
                                   At(x, kSidewalkHeight + height / 2, z), At(width, height, depth),
                                   FacadeColour()});
      }
    }
  }

  // The outer streets get a sidewalk and a row of buildings on their far side, wall to wall, so
  // nothing driving or walking leaves the city; the land beyond reaches to the horizon.
  void Outskirts() {
    const CitySettings& s = plan_.settings;
    const double sw = s.sidewalkWidth, depth = 16, landWidth = 160;
    const double ex = plan_.extentX, ez = plan_.extentZ;
    // Turns two opposite corners into a box standing on height 0; x0 and z0 must be the smaller
    // values, or the size becomes negative.
    auto strip = [&](const std::string& name, double x0, double z0, double x1, double z1,
                     double height, const std::string& colour) {
      return Box{name, At((x0 + x1) / 2, height / 2, (z0 + z1) / 2), At(x1 - x0, height, z1 - z0),
                 colour};
    };
    // West and east run past both ends by the sidewalk width and take the corners; south and north
    // stop at the city's edge, so the four strips do not overlap.
    plan_.outskirts.push_back(
        strip("SidewalkWest", -sw, -sw, 0, ez + sw, kSidewalkHeight, "#9a9a96"));
    plan_.outskirts.push_back(
        strip("SidewalkEast", ex, -sw, ex + sw, ez + sw, kSidewalkHeight, "#9a9a96"));
    plan_.outskirts.push_back(strip("SidewalkSouth", 0, -sw, ex, 0, kSidewalkHeight, "#9a9a96"));
    plan_.outskirts.push_back(
        strip("SidewalkNorth", 0, ez, ex, ez + sw, kSidewalkHeight, "#9a9a96"));
    // Each side is cut into buildings of random widths; the west and east rows cover the corners.
    struct Side {
      const char* name;
      bool alongZ;
      double fixed0, fixed1;  // the row's extent across its side
      double from, to;        // and along it
    };
    const double out = sw + depth;
    // With a sidewalk of 3 the rows lie between 3 and 19 outside the city. West and east run from
    // -19 to ez + 19, and south and north from -3 to ex + 3, so they fit exactly between the other
    // two.
    const Side sides[] = {{"West", true, -out, -sw, -out, ez + out},
                          {"East", true, ex + sw, ex + out, -out, ez + out},
                          {"South", false, -out, -sw, -sw, ex + sw},
                          {"North", false, ez + sw, ez + out, -sw, ex + sw}};
    for (const Side& side : sides) {
      int n = 0;
      // The last building is cut to what is left, so the row ends exactly at the side's end and
      // may finish with a narrow one. The small tolerance stops rounding remainders from adding a
      // sliver.
      for (double at = side.from; at < side.to - 1e-6;) {
        double width = std::min(Between(12, 26), side.to - at);
        double height = Between(kMinHeight * 2, kMaxHeight);
        std::string name = std::string("Outskirt") + side.name + std::to_string(++n);
        plan_.outskirts.push_back(
            side.alongZ
                ? strip(name, side.fixed0, at, side.fixed1, at + width, height, FacadeColour())
                : strip(name, at, side.fixed0, at + width, side.fixed1, height, FacadeColour()));
        at += width;
      }
    }
    const double far = out + landWidth;
    auto ground = [&](const std::string& name, double x0, double z0, double x1, double z1) {
      Box box = strip(name, x0, z0, x1, z1, 1, "#56604f");
      // The box is 1 high, so this centre puts its top at 0, level with the streets.
      box.centre.y = -0.5;
      return box;
    };
    // West and east cover the full depth with the corners, south and north fill the space between
    // them, and so the four pieces surround the city without overlapping.
    plan_.land.push_back(ground("LandWest", -far, -far, -out, ez + far));
    plan_.land.push_back(ground("LandEast", ex + out, -far, ex + far, ez + far));
    plan_.land.push_back(ground("LandSouth", -out, -far, ex + out, -out));
    plan_.land.push_back(ground("LandNorth", -out, ez + out, ex + out, ez + far));
  }

  void Lanes() {
    const CitySettings& s = plan_.settings;
    LaneGraph& g = plan_.lanes;
    int columns = s.blocksX + 1;
    int rows = s.blocksZ + 1;
    for (int j = 0; j < rows; ++j) {
      // Junctions are stored row by row, so junction (i, j) has index i + j * columns, the same
      // formula the loops below use.
      for (int i = 0; i < columns; ++i) g.junctions.push_back(At(Street(i), 0, Street(j)));
    }
    struct Lane {
      int from;  // junction left
      int to;    // junction reached
      int entry;
      int exit;
      double dx;
      double dz;
    };
    std::vector<Lane> lanes;
    // Adds one direction of a street as two nodes and the edge between them, and remembers the
    // lane for the turns. All junctions must exist by now, since references into their list are
    // held here.
    auto addLane = [&](int a, int b) {
      const Point& pa = g.junctions[static_cast<std::size_t>(a)];
      const Point& pb = g.junctions[static_cast<std::size_t>(b)];
      double length = std::hypot(pb.x - pa.x, pb.z - pa.z);
      double dx = (pb.x - pa.x) / length;
      double dz = (pb.z - pa.z) / length;
      // Traffic keeps right: the lane's centre is half a lane right of the street's.
      double rx = dz * s.laneWidth / 2;
      double rz = -dx * s.laneWidth / 2;
      // Lanes begin and end at the crossing's edge, not at its centre. With pitch 68 and road 8 a
      // lane is 60 long, the length of a block; turns bridge the rest.
      double clear = plan_.roadWidth / 2;
      int entry = static_cast<int>(g.nodes.size());
      g.nodes.push_back(At(pa.x + dx * clear + rx, 0, pa.z + dz * clear + rz));
      // -1 marks the start of a lane, while its end holds the junction it reaches. PoliceSpawns
      // relies on this to tell lanes from turns.
      g.nodeJunction.push_back(-1);
      g.nodes.push_back(At(pb.x - dx * clear + rx, 0, pb.z - dz * clear + rz));
      g.nodeJunction.push_back(b);
      g.edgeFrom.push_back(entry);
      g.edgeTo.push_back(entry + 1);
      lanes.push_back({a, b, entry, entry + 1, dx, dz});
    };
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) {
        int here = i + j * columns;
        // Each street piece is handled once, from the junction with the lower index, and gets a
        // lane in both directions.
        if (i + 1 < columns) {
          addLane(here, here + 1);
          addLane(here + 1, here);
        }
        if (j + 1 < rows) {
          addLane(here, here + columns);
          addLane(here + columns, here);
        }
      }
    }
    // Joins the end of each lane to the start of every lane leaving the same junction, except the
    // one leading straight back. All pairs are compared, so the work grows with the square of the
    // lanes: a 40 x 40 city has 6560 of them, about 43 million pairs.
    for (const Lane& in : lanes) {
      for (const Lane& out : lanes) {
        bool uTurn = out.to == in.from;
        if (out.from == in.to && !uTurn) {
          g.edgeFrom.push_back(in.exit);
          g.edgeTo.push_back(out.entry);
        }
      }
    }
  }

  void PoliceSpawns() {
    // Police cars come in at the middle of a lane, a few of them spread over the city.
    const LaneGraph& g = plan_.lanes;
    std::vector<Spot> candidates;
    for (std::size_t e = 0; e < g.edgeFrom.size(); ++e) {
      const Point& a = g.nodes[static_cast<std::size_t>(g.edgeFrom[e])];
      const Point& b = g.nodes[static_cast<std::size_t>(g.edgeTo[e])];
      if (g.nodeJunction[static_cast<std::size_t>(g.edgeFrom[e])] >= 0) continue;  // a turn
      // With x as the first argument the heading is 0 along +z, 90 along +x and -90 along -x.
      double heading = std::atan2(b.x - a.x, b.z - a.z) * 180.0 / 3.14159265358979323846;
      candidates.push_back({"", At((a.x + b.x) / 2, 0, (a.z + b.z) / 2), Rounded(heading)});
    }
    // Even a single block has four streets with two lanes each, which gives just the 8 candidates
    // needed.
    int count = std::min<int>(kPoliceSpawns, static_cast<int>(candidates.size()));
    for (int i = 0; i < count; ++i) {
      std::size_t pick = engine::Random::Below(candidates.size());
      Spot spot = candidates[pick];
      // Removing the chosen lane keeps two cars from sharing a spot; the spot was copied before,
      // as erasing shifts the list.
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
      spot.name = "PoliceSpawn" + std::to_string(i + 1);
      plan_.policeSpawns.push_back(spot);
    }
  }

  CityPlan plan_;
  // Distance between the centre lines of neighbouring streets: one block plus one road.
  double pitch_ = 0;
};

}  // namespace

CityPlan PlanCity(const CitySettings& settings) {
  Check(settings.blocksX >= 1 && settings.blocksX <= 40, "blocks", "expected 1..40 along x");
  Check(settings.blocksZ >= 1 && settings.blocksZ <= 40, "blocks", "expected 1..40 along z");
  Check(settings.laneWidth >= 2.5 && settings.laneWidth <= 8, "lane width", "expected 2.5..8");
  Check(settings.sidewalkWidth >= 1 && settings.sidewalkWidth <= 8, "sidewalk width",
        "expected 1..8");
  // The 12 left inside the sidewalks is what Park and Buildings count on: three lots then still
  // get (12 - 4) / 3, about 2.67 each.
  Check(settings.blockSize >= 2 * settings.sidewalkWidth + 12 && settings.blockSize <= 400,
        "block size", "too small for its sidewalks and a building, or above 400");
  Check(settings.parkShare >= 0 && settings.parkShare <= 1, "park share", "expected 0..1");
  // Seeded only after all checks, so rejected settings leave the shared generator as it was, and
  // before Make, whose first step already draws from it.
  engine::Random::Seed(settings.seed);
  return Planner(settings).Make();
}

}  // namespace citygen
