// Command line of orv-config-server: the folder to serve, the port, and the simulated network
// faults that tests and operators can ask for.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

inline constexpr int kDefaultConfigServerPort = 18480;

// Where the game's connectivity check looks; any answer without an HTTP error counts as online.
inline constexpr const char* kProbePath = "/connectivity-check.html";

struct ServerOptions {
  std::filesystem::path root;
  int port = kDefaultConfigServerPort;
  std::set<std::string> stalledPaths;       // held unanswered until the server stops
  std::map<std::string, int> forcedStatus;  // answered with this status and no document
  bool showHelp = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError naming the offending argument.
[[nodiscard]] ServerOptions ParseServerOptions(const std::vector<std::string>& args);

[[nodiscard]] std::string ServerUsage();

}  // namespace tools
