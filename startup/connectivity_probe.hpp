// ConnectivityProbe: the splash's check that the internet answers, a plain HTTP GET of a page
// whose address is the setting "ConnectivityProbeURL" (by default the probe page of the sample
// build's loopback configuration server, so the sample runs without the internet).
#pragma once

#include <functional>
#include <string>

#include "engine/core/routine.hpp"

class ConnectivityProbe {
 public:
  static constexpr const char* kUrlKey = "ConnectivityProbeURL";
  static constexpr const char* kDefaultUrl = "http://127.0.0.1:18480/connectivity-check.html";

  [[nodiscard]] static std::string Url();
  // Calls done(true) when the page came back without a transport or HTTP error, else done(false).
  static engine::Routine Check(std::function<void(bool)> done);
};
