// Command-line option of the analytics stand-ins: what the level analytics service's dependency
// check answers in this run.
#include "app/command_line.hpp"
#include "services/analytics_setup.hpp"

namespace {

const bool kRegistered = [] {
  app::CommandLine::AddOption(
      {"--level-analytics-status", "STATUS",
       "what the level analytics dependency check answers (default available)",
       [](const std::string& value, app::RunOptions&, std::string& error) {
         return services::ApplyAnalyticsOption("--level-analytics-status", value, error);
       }});
  return true;
}();

}  // namespace
