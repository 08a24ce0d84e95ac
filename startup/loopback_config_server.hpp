// LoopbackConfigServer: starts orv-config-server as a child process on 127.0.0.1, for scenario
// runs and tests that need the account and global downloads to happen for real, and stops it.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ConfigServerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LoopbackConfigServer {
 public:
  // The port of the sample configuration's loopback links (http://127.0.0.1:18480/...): the
  // shipped document, the served ones and the connectivity probe's default address name it.
  static constexpr int kSamplePort = 18480;

  // From now on the game's requests to the sample's loopback links connect to 127.0.0.1:port;
  // the links themselves stay as written (kSamplePort puts them back). Only the port moves: any
  // other address is left alone.
  static void RouteSampleLinksTo(int port);

  LoopbackConfigServer() = default;
  ~LoopbackConfigServer();
  LoopbackConfigServer(const LoopbackConfigServer&) = delete;
  LoopbackConfigServer& operator=(const LoopbackConfigServer&) = delete;

  // The server program beside this executable or in the build tree's tools folder; empty when
  // neither exists.
  [[nodiscard]] static std::filesystem::path FindProgram();
  // The sample build's served folder (assets/orv-config-server at the top of the build tree);
  // empty when it cannot be found.
  [[nodiscard]] static std::filesystem::path FindServedFolder();

  // Serves root on port (0: a free one) and returns the port once the server listens. Extra
  // arguments pass the simulated faults ("--stall", "/x", "--status", "/y=404"). Throws
  // ConfigServerError when the program is missing or does not start.
  int Start(const std::filesystem::path& program, const std::filesystem::path& root, int port,
            const std::vector<std::string>& extraArgs = {});
  // Sends the signal (SIGTERM unless told) and waits; returns the exit code (-1 when it had to
  // be killed or never ran).
  int Stop(int signal = SIGTERM);

  [[nodiscard]] bool Running() const { return pid_ > 0; }
  [[nodiscard]] int Port() const { return port_; }
  // "http://127.0.0.1:PORT".
  [[nodiscard]] std::string BaseUrl() const;

  // The next line the server wrote (one per request: "GET /path 200"), or "" when none came
  // within the wait.
  std::string NextOutputLine(std::chrono::milliseconds wait);

 private:
  // Drains the server's output all the time, so a busy server never blocks on a full pipe.
  void ReadOutput(int fd);

  pid_t pid_ = -1;
  int port_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string pending_;
  bool outputClosed_ = true;
};
