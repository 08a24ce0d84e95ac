// The configuration state as JSON (see adsdk/config_state_json.hpp), under the tool's names.
#pragma once

#include "adsdk/config_state_json.hpp"

namespace orvcfg {

using adsdk::AdIDsJson;
using adsdk::AGameUtilsJson;
using adsdk::KestrovaAdsJson;
using adsdk::StageFromName;
using adsdk::StageName;

}  // namespace orvcfg
