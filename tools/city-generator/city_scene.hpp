// The scene form of a city plan: one "City" object whose children are the ground and streets,
// sidewalks, buildings and parks as static boxes, the spawn points and pedestrian waypoints as
// empty objects, and the lane graph for the traffic system.
#pragma once

#include <nlohmann/json.hpp>

#include "tools/city-generator/city_plan.hpp"

namespace citygen {

[[nodiscard]] nlohmann::json CityObject(const CityPlan& plan);

}  // namespace citygen
