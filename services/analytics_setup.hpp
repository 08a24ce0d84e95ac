// Run-time setup of the analytics stand-ins: the journal file in the writable data folder, and
// the command-line option that chooses the level analytics service's dependency status.
#pragma once

#include <string>
#include <string_view>

namespace services {

// Opens the analytics journal file in the writable data folder; false (with an error line) when
// it cannot be opened, and events are then kept in memory only.
bool StartAnalyticsJournal();

// True for the names ApplyAnalyticsOption understands.
[[nodiscard]] bool IsAnalyticsOption(std::string_view name);

// "--level-analytics-status STATUS": what the level analytics service's dependency check
// answers ("available" or a status name such as "unavailable_missing"). False with the reason
// in error for an unknown option or an empty value.
bool ApplyAnalyticsOption(std::string_view name, std::string_view value, std::string& error);

}  // namespace services
