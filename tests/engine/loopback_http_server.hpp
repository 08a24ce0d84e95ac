// A cpp-httplib server on 127.0.0.1 for download tests: routes are added by the test, the
// server runs on its own thread from construction to destruction, and handlers that hold a
// request open end as soon as the test is over (released()).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace enginetest {

class LoopbackHttpServer {
 public:
  using Routes = std::function<void(httplib::Server&, const std::atomic<bool>& released)>;

  explicit LoopbackHttpServer(const Routes& routes) {
    // One request per connection, so stopping never waits for an idle keep-alive.
    server_.set_keep_alive_max_count(1);
    routes(server_, released_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the server runs would leave it listening for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackHttpServer() {
    released_ = true;
    server_.stop();
    thread_.join();
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Holds a request open until the test ends (or 5 s pass), then answers "late".
  static void Stall(const std::atomic<bool>& released, httplib::Response& res) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!released && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    res.set_content("late", "text/plain");
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> released_ = false;
};

}  // namespace enginetest
