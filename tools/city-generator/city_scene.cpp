#include "tools/city-generator/city_scene.hpp"

#include <string>

namespace citygen {
namespace {

using nlohmann::json;

json Vec(const Point& p) {
  return json::array({p.x, p.y, p.z});
}

json Placed(const std::string& name, const Point& position) {
  return {{"name", name}, {"transform", {{"position", Vec(position)}}}};
}

// A static box: drawn as a cube and solid to physics and to the navigation mesh.
json SolidBox(const Box& box) {
  json object = {{"name", box.name},
                 {"transform", {{"position", Vec(box.centre)}, {"scale", Vec(box.size)}}}};
  object["components"] =
      json::array({{{"type", "MeshFilter"}, {"fields", {{"mesh", "Cube"}}}},
                   {{"type", "MeshRenderer"}, {"fields", {{"color", box.colour}}}},
                   {{"type", "BoxCollider"}}});
  return object;
}

// Paint on a surface: drawn, not solid.
json Painted(const Box& box) {
  json object = SolidBox(box);
  object["components"].erase(2);  // no collider
  return object;
}

// Ground beyond the city's closed edge: solid, so what lands out there stands on it, but left out
// of the navigation mesh, which then covers only the streets that agents can reach.
json OutsideGround(const Box& box) {
  json object = SolidBox(box);
  object["components"].push_back(
      {{"type", "NavMeshModifier"}, {"fields", {{"ignoreFromBuild", true}}}});
  return object;
}

json Group(const std::string& name, json children) {
  return {{"name", name}, {"children", std::move(children)}};
}

json Tree(int index, const Point& foot) {
  const double trunk = 3.0;
  Box stem{"Trunk", {foot.x, foot.y + trunk / 2, foot.z}, {0.5, trunk, 0.5}, "#6b4a2b"};
  json tree = SolidBox(stem);
  tree["name"] = "Tree" + std::to_string(index);
  tree["components"][0]["fields"]["mesh"] = "Cylinder";
  // The crown is a child of the trunk, so its place and size are in the trunk's units.
  json crown = {
      {"name", "Crown"},
      {"transform", {{"position", json::array({0, 0.9, 0})}, {"scale", json::array({6, 1.1, 6})}}}};
  crown["components"] =
      json::array({{{"type", "MeshFilter"}, {"fields", {{"mesh", "Sphere"}}}},
                   {{"type", "MeshRenderer"}, {"fields", {{"color", "#3f7d3a"}}}}});
  tree["children"] = json::array({crown});
  return tree;
}

json Spots(const std::string& name, const std::vector<Spot>& spots) {
  json children = json::array();
  for (const Spot& spot : spots) {
    json object = Placed(spot.name, spot.position);
    if (spot.heading != 0) {
      object["transform"]["rotation"] = json::array({0, spot.heading, 0});
    }
    children.push_back(std::move(object));
  }
  return Group(name, std::move(children));
}

json Lanes(const LaneGraph& g) {
  json nodes = json::array();
  for (const Point& p : g.nodes) nodes.push_back(Vec(p));
  json junctions = json::array();
  for (const Point& p : g.junctions) junctions.push_back(Vec(p));
  json fields = {{"nodes", nodes},
                 {"nodeJunction", g.nodeJunction},
                 {"edgeFrom", g.edgeFrom},
                 {"edgeTo", g.edgeTo},
                 {"junctions", junctions}};
  return {{"name", "TrafficLanes"},
          {"components", json::array({{{"type", "TrafficLaneGraph"}, {"fields", fields}}})}};
}

}  // namespace

json CityObject(const CityPlan& plan) {
  // The street surface is one slab under the whole city; sidewalks and lawns stand on it.
  Box road{"Streets",
           {plan.extentX / 2, -0.5, plan.extentZ / 2},
           {plan.extentX, 1, plan.extentZ},
           "#3a3a3e"};
  json sidewalks = json::array();
  for (const Box& box : plan.sidewalks) sidewalks.push_back(SolidBox(box));
  json markings = json::array();
  for (const Box& box : plan.markings) markings.push_back(Painted(box));
  json outskirts = json::array();
  for (const Box& box : plan.outskirts) outskirts.push_back(SolidBox(box));
  for (const Box& box : plan.land) outskirts.push_back(OutsideGround(box));
  json buildings = json::array();
  for (const Box& box : plan.buildings) buildings.push_back(SolidBox(box));
  json parks = json::array();
  for (const Park& park : plan.parks) {
    json trees = json::array({SolidBox(park.lawn)});
    for (std::size_t i = 0; i < park.trees.size(); ++i) {
      trees.push_back(Tree(static_cast<int>(i + 1), park.trees[i]));
    }
    parks.push_back(Group(park.name, std::move(trees)));
  }
  json children = json::array(
      {SolidBox(road), Group("RoadMarkings", std::move(markings)),
       Group("Sidewalks", std::move(sidewalks)), Group("Buildings", std::move(buildings)),
       Group("Parks", std::move(parks)), Group("Outskirts", std::move(outskirts)),
       Spots("RobotSpawnPoints", plan.robotSpawns), Spots("PoliceSpawnPoints", plan.policeSpawns),
       Spots("PedestrianWaypoints", plan.waypoints),
       Placed(plan.playerStart.name, plan.playerStart.position), Lanes(plan.lanes)});
  return Group("City", std::move(children));
}

}  // namespace citygen
