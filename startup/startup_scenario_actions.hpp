// Start-up's scenario steps, registered explicitly from app/ (see engine::Scenario).
#pragma once

namespace startup {

void RegisterScenarioSteps();

}  // namespace startup
