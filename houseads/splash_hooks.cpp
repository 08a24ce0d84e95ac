/*
 * Creates the shared callback set on first use and returns that same object on every call.
 */
#include "houseads/splash_hooks.hpp"

namespace houseads {

SplashHooks& Splash() {
  static SplashHooks hooks;
  return hooks;
}

}  // namespace houseads
