/*
 * Turns the server's command line into a ServerOptions, taking arguments in pairs of option and
 * value and throwing UsageError at the first one that does not fit. Small helpers check numbers
 * and request paths before anything is stored, so a returned value has passed its checks. The
 * usage text takes the default port and probe path from the shared constants.
 */
#include "tools/orv-config-server/server_options.hpp"

#include <charconv>

namespace tools {
namespace {

int ParseNumber(const std::string& text, const std::string& what, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is not part of the number, so the ptr test
  // refuses "80x"; a value too large for int arrives through ec.
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
    throw UsageError(what + ": '" + text + "' is not a number from " + std::to_string(low) +
                     " to " + std::to_string(high));
  }
  return value;
}

std::string RequestPath(const std::string& text, const std::string& option) {
  if (text.empty() || text.front() != '/') {
    throw UsageError(option + ": '" + text + "' must be a request path starting with '/'");
  }
  return text;
}

}  // namespace

ServerOptions ParseServerOptions(const std::vector<std::string>& args) {
  ServerOptions options;
  bool haveRoot = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns before the --root check, so help needs no other argument.
    if (arg == "-h" || arg == "--help") {
      options.showHelp = true;
      return options;
    }
    // Runs before the value is taken, so a last argument without one is reported here; an unknown
    // option with a follower reaches the final else.
    if (i + 1 >= args.size()) {
      throw UsageError(arg == "--root" || arg == "--port" || arg == "--stall" || arg == "--status"
                           ? arg + " needs a value"
                           : "unknown argument '" + arg + "'");
    }
    const std::string& value = args[++i];
    if (arg == "--root") {
      options.root = value;
      haveRoot = true;
    } else if (arg == "--port") {
      options.port = ParseNumber(value, "--port", 0, 65535);
    } else if (arg == "--stall") {
      options.stalledPaths.insert(RequestPath(value, "--stall"));
    } else if (arg == "--status") {
      // Splits at the last '=', so a path may contain one: "/a=b=404" gives "/a=b" and 404.
      auto eq = value.rfind('=');
      if (eq == std::string::npos) throw UsageError("--status: '" + value + "' is not PATH=CODE");
      options.forcedStatus[RequestPath(value.substr(0, eq), "--status")] =
          ParseNumber(value.substr(eq + 1), "--status", 100, 599);
    } else {
      throw UsageError("unknown argument '" + arg + "'");
    }
  }
  if (!haveRoot) throw UsageError("--root DIR is required");
  return options;
}

std::string ServerUsage() {
  return "usage: orv-config-server --root DIR [--port PORT] [--stall PATH]... "
         "[--status PATH=CODE]...\n"
         "  serves DIR on http://127.0.0.1:PORT (default " +
         std::to_string(kDefaultConfigServerPort) +
         "; 0 picks a free port)\n"
         "  " +
         std::string(kProbePath) +
         " always answers, for the game's connectivity check\n"
         "  --stall PATH        hold requests for PATH unanswered until the server stops\n"
         "  --status PATH=CODE  answer PATH with CODE instead of the document\n";
}

}  // namespace tools
