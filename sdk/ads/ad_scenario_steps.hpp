// The simulated ad networks' scenario steps, registered explicitly from app/ (see
// engine::Scenario).
#pragma once

namespace sdk::ads {

void RegisterScenarioSteps();

}  // namespace sdk::ads
