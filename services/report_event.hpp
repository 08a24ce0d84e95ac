// Reporting an event: the two calls every screen, ad placement and start-up step makes under one
// name, first the app event (when that SDK is initialised), then the event analytics event.
#pragma once

#include <string>

namespace services {

// App event `name` with value 1.0 if the app-events SDK is initialised; then event `name` to the
// event analytics SDK.
void ReportEvent(const std::string& name);

}  // namespace services
