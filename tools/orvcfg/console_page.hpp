// The console's one page: plain HTML, CSS and JavaScript, served from the binary.
#pragma once

#include <string>

namespace orvcfg {

[[nodiscard]] const std::string& ConsolePage();

}  // namespace orvcfg
