#include "adsdk/ad_step_guard.hpp"

#include <string>

#include "engine/platform/log.hpp"
#include "engine/platform/trace.hpp"

namespace adsdk {

void ReportAdStepFailure(std::string_view step, std::string_view line,
                         const std::exception& error) {
  engine::Debug::LogError(line);
  // what() may come from downloaded text: bad UTF-8 is replaced when the trace writes it.
  engine::Trace::Event({{"event", "ad_step_failed"},
                        {"step", std::string(step)},
                        {"line", std::string(line)},
                        {"error", std::string(error.what())}});
}

}  // namespace adsdk
