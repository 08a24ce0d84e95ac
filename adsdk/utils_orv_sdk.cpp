/*
 * Passes SDK diagnostics to the engine log while debugging is on.
 */
#include "adsdk/utils_orv_sdk.hpp"

#include "engine/platform/log.hpp"

namespace OrvAdSdk {

void UtilsOrvSdk::Log(std::string_view msg) {
  if (state.isDebugOn) engine::Debug::Log(msg);
}

}  // namespace OrvAdSdk
