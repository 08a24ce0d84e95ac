#include "app/scenario_steps.hpp"

#include <gtest/gtest.h>

namespace {

TEST(AppScenarioSteps, EveryLayersStepsAreRegisteredOnceAndListed) {
  app::RegisterScenarioSteps();
  app::RegisterScenarioSteps();  // the command line may register again: nothing changes
  std::string help = app::ScenarioStepsHelp();
  // One step of each layer: engine, app services, start-up.
  for (const char* line : {"\n  click ", "\n  expect analytics ", "\n  config_server "}) {
    EXPECT_NE(help.find(line), std::string::npos) << line << "\n" << help;
  }
}

}  // namespace
