// The configuration state as JSON for operators: KestrovaAds, AdIDs and AGameUtils with every
// field under its own name (unset texts as null, lists as arrays, the placement orders as
// {mp_id, network_adname, netowrk_adorder} in list order) and the current stage.
#pragma once

#include <nlohmann/json.hpp>

namespace orvcfg {

[[nodiscard]] nlohmann::ordered_json KestrovaAdsJson();
[[nodiscard]] nlohmann::ordered_json AdIDsJson();
// The passphrase is a secret: it is never shown, only said to be set.
[[nodiscard]] nlohmann::ordered_json AGameUtilsJson();
[[nodiscard]] const char* StageName();

}  // namespace orvcfg
