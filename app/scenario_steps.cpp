/*
 * Gathers the layers' step registrations into one call and formats the engine's step list as help
 * text.
 */
#include "app/scenario_steps.hpp"

#include "app/layout_command.hpp"
#include "app/window_runner.hpp"

#include "engine/replay/session_recording.hpp"
#include "engine/scenario/scenario.hpp"
#include "gameplay/scripted/scenario_steps.hpp"
#include "mediation/ad_layer_snapshot.hpp"
#include "sdk/ads/ad_scenario_steps.hpp"
#include "sdk/android/android_dialog.hpp"
#include "services/scenario_steps.hpp"
#include "startup/startup_scenario_actions.hpp"

namespace app {

void RegisterScenarioSteps() {
  // The namespaces matter in these calls: a bare RegisterScenarioSteps() here would call this
  // function again without end.
  engine::RegisterScenarioSteps();
  engine::RegisterReplaySteps();
  sdk::ads::RegisterScenarioSteps();
  sdk::android::RegisterScenarioSteps();
  services::RegisterScenarioSteps();
  mediation::RegisterScenarioSteps();
  startup::RegisterScenarioSteps();
  gameplay::RegisterScenarioSteps();
  RegisterWindowSteps();
  RegisterLayoutExpectation();
}

std::string ScenarioStepsHelp() {
  std::string text = "scenario steps ({\"at\": SECONDS, STEP: ARGUMENT}):\n";
  for (const engine::Scenario::StepHelp& step : engine::Scenario::Help()) {
    std::string left = "  " + step.name;
    // Pads short names so the help texts line up: "  wait" grows from 6 to 22 characters. A name
    // longer than 20 is kept whole and pushes its help to the right.
    if (left.size() < 22) left.resize(22, ' ');
    text += left + " " + step.help + "\n";
  }
  return text;
}

}  // namespace app
