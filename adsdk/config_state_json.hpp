// The configuration state as JSON, for operators (orvcfg) and the game's debug overlay:
// KestrovaAds, AdIDs and AGameUtils with every field under its own name (unset texts as null, lists
// as arrays, the placement orders as {mp_id, network_adname, netowrk_adorder} in list order) and
// the current stage.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "adsdk/kestrova_ads.hpp"

namespace adsdk {

[[nodiscard]] nlohmann::ordered_json KestrovaAdsJson();
[[nodiscard]] nlohmann::ordered_json AdIDsJson();
// The passphrase is a secret: it is never shown, only said to be set.
[[nodiscard]] nlohmann::ordered_json AGameUtilsJson();
// Stage names as operators write them (--stage) and as the JSON shows them.
[[nodiscard]] const char* StageName(XML stage);
[[nodiscard]] std::optional<XML> StageFromName(std::string_view name);
// The current stage, KestrovaAds.state.xmltype.
[[nodiscard]] inline const char* StageName() {
  return StageName(OrvAdSdk::KestrovaAds::state.xmltype);
}

}  // namespace adsdk
