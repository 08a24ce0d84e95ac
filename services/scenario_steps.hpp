// The app services' scenario steps, registered explicitly from app/ (see engine::Scenario).
#pragma once

namespace services {

void RegisterScenarioSteps();

}  // namespace services
