// HttpLoader: runs every WebRequest of the game. http and https go through one libcurl multi
// handle (certificates verified, no other protocols, also not on redirects); file:// URLs and
// plain paths are read from disk. Stepped once per frame from a frame hook while requests are
// in flight, so every completion is seen on the main thread; in headless runs a step waits a
// little for the network so that loopback downloads finish within a few frames of virtual time.
//
// A session recording sees every answer that came over the network; a replay feeds those answers
// back instead of the network, each in the frame it arrived in, so the replay needs no server
// and cannot differ from the recording by a transfer that took a frame longer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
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
  // Loopback ports served elsewhere: a request to 127.0.0.1:FROM connects to 127.0.0.1:TO, while
  // its URL (in the request, its errors, the log and recordings) stays as written.
  std::map<int, int> loopbackPorts;
};

// One http(s) answer as it was handed to its request: body, status and error text as the
// request saw them, and the frame (Time::frameCount) it was handed over in.
struct HttpAnswer {
  std::int64_t frame = 0;
  std::string url;
  long responseCode = 0;
  std::string body;
  std::string error;
};

class HttpLoader {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  // Requests sent after the change use the new settings.
  static void SetSettings(const HttpSettings& settings);
  [[nodiscard]] static const HttpSettings& Settings();

  // Moves every request on and delivers the finished ones. With transfers in flight it waits
  // up to maxWait for the first of them to finish (never longer). Returns how many completed.
  static int Step(std::chrono::milliseconds maxWait = std::chrono::milliseconds{0});

  // Requests sent and neither finished nor cancelled.
  [[nodiscard]] static int InFlight();

  // Called with every http(s) answer right before its request completes; files and requests
  // dropped or aborted are not answers. Reset does not remove it.
  using AnswerObserver = std::function<void(const HttpAnswer& answer)>;
  static void SetAnswerObserver(AnswerObserver observer);

  // From now on http(s) requests reach no network: each gets the first of these answers with its
  // URL, handed over in the answer's frame (or, for a request sent later than that, the frame
  // it is sent in). A request no answer is left for stays in flight.
  static void FeedAnswers(std::deque<HttpAnswer> answers);
  [[nodiscard]] static bool feeding();

  // Cancels everything in flight, goes back to the network and restores the default settings.
  static void ResetClassState();

 private:
  friend class WebRequest;
  static void Start(const std::shared_ptr<WebRequest>& request);
  static void Cancel(const WebRequest* request);
};

}  // namespace engine
