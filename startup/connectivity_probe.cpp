/*
 * Sends one GET to the configured page, waits for it and reports whether its error text is empty;
 * an empty callback is skipped.
 */
#include "startup/connectivity_probe.hpp"

#include "engine/io/player_prefs.hpp"
#include "engine/io/web_request.hpp"

std::string ConnectivityProbe::Url() {
  return engine::PlayerPrefs::GetString(kUrlKey, kDefaultUrl);
}

engine::Routine ConnectivityProbe::Check(std::function<void(bool)> done) {
  auto request = engine::WebRequest::Get(Url())->Send();
  co_await request;
  if (done) done(request->error().empty());
}
