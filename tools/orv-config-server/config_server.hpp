// ConfigServer: answers GET and HEAD for the files below one folder on 127.0.0.1, plus the
// connectivity probe page, and writes one line per request ("GET /path 200") to stdout.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tools/orv-config-server/server_options.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tools {

class ConfigServer {
 public:
  // Throws std::runtime_error when the root is not a readable folder.
  explicit ConfigServer(ServerOptions options);
  ~ConfigServer();
  ConfigServer(const ConfigServer&) = delete;
  ConfigServer& operator=(const ConfigServer&) = delete;

  // Binds the loopback address and returns the port; throws std::runtime_error on failure.
  int Bind();
  // Serves until Stop() is called; returns false when the server could not run.
  bool Run();
  // Safe from any thread; wakes stalled requests so the workers can finish.
  void Stop();

  // The file a decoded request path names below root, or nothing when the path is refused
  // (dot segments, empty segments, control characters, escapes through links, not a file).
  [[nodiscard]] static std::optional<std::filesystem::path> ResolveUnderRoot(
      const std::filesystem::path& root, const std::string& requestPath);

  [[nodiscard]] static std::string ContentTypeFor(const std::filesystem::path& file);

 private:
  void Answer(const httplib::Request& request, httplib::Response& response);
  void HoldUntilStopped();
  void WriteRequestLine(const httplib::Request& request, const httplib::Response& response);

  ServerOptions options_;
  std::filesystem::path root_;
  std::unique_ptr<httplib::Server> server_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::atomic<bool> runEnded_ = false;
};

}  // namespace tools
