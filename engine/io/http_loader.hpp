// HttpLoader: runs every WebRequest of the game. http and https go through one libcurl multi
// handle (certificates verified, no other protocols, also not on redirects); file:// URLs and
// plain paths are read from disk. Stepped once per frame from a frame hook while requests are
// in flight, so every completion is seen on the main thread; in headless runs a step waits a
// little for the network so that loopback downloads finish within a few frames of virtual time.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class WebRequest;

struct HttpSettings {
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds totalTimeout{30'000};
  std::size_t maxBodyBytes = 16u * 1024u * 1024u;
  int maxRedirects = 5;
  // Longest a headless frame waits for transfers in flight.
  std::chrono::milliseconds headlessWait{5};
  // PEM file of the certificate authorities trusted for https; empty: the system's store.
  std::string caFile;
};

class HttpLoader {
 public:
  // Requests sent after the change use the new settings.
  static void SetSettings(const HttpSettings& settings);
  [[nodiscard]] static const HttpSettings& Settings();

  // Moves every request on and delivers the finished ones. With transfers in flight it waits
  // up to maxWait for the first of them to finish (never longer). Returns how many completed.
  static int Step(std::chrono::milliseconds maxWait = std::chrono::milliseconds{0});

  // Requests sent and neither finished nor cancelled.
  [[nodiscard]] static int InFlight();

  // Cancels everything in flight and restores the default settings.
  static void Reset();

 private:
  friend class WebRequest;
  static void Start(const std::shared_ptr<WebRequest>& request);
  static void Cancel(const WebRequest* request);
};

}  // namespace engine
