// Scenario steps of the start-up work:
//   {"config_server": {"root": DIR, "port": N, "stall": [PATH...], "status": {PATH: CODE}}}
//       starts the loopback configuration server (root: the sample build's served folder,
//       port: a free one unless given) and routes the sample's loopback links (127.0.0.1:18480)
//       to it, also after it stops; {"config_server": "stop"} stops it. While it runs, its
//       request lines join the game's log ("orv-config-server: GET /account.xml 200").
//   {"setting": {"key": K, "string"|"int"|"float": V}} or {"setting": {"key": K, "delete": true}}
//       changes a persistent setting, e.g. points the connectivity probe elsewhere.
#include "startup/startup_scenario_actions.hpp"

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_hooks.hpp"
#include "engine/data/data_error.hpp"
#include "engine/io/http_loader.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "engine/replay/session_recording.hpp"
#include "engine/scenario/scenario.hpp"
#include "startup/loopback_config_server.hpp"

namespace {

using engine::ScenarioFailure;
using engine::ScenarioStep;

LoopbackConfigServer& Server() {
  static LoopbackConfigServer server;
  return server;
}

int& ServerLogHook() {
  static int id = 0;
  return id;
}

// On the main thread, at frame start, like every other log line of the run.
void CopyServerLines() {
  for (std::string line = Server().NextOutputLine(std::chrono::milliseconds(0)); !line.empty();
       line = Server().NextOutputLine(std::chrono::milliseconds(0))) {
    engine::Debug::Log(line.rfind("orv-config-server", 0) == 0 ? line
                                                               : "orv-config-server: " + line);
  }
}

void StopServer() {
  if (!Server().Running()) return;
  Server().Stop();
  CopyServerLines();
  if (ServerLogHook() != 0) engine::FrameHooks::Remove(ServerLogHook());
  ServerLogHook() = 0;
}

std::string TextField(const nlohmann::json& object, const char* key) {
  if (!object.contains(key) || !object[key].is_string()) {
    throw ScenarioFailure(std::string("\"") + key + "\" must be a string");
  }
  return object[key].get<std::string>();
}

void StartServer(const nlohmann::json& options) {
  std::filesystem::path root = LoopbackConfigServer::FindServedFolder();
  int port = 0;
  std::vector<std::string> extra;
  if (options.contains("root")) root = TextField(options, "root");
  if (options.contains("port")) {
    port = engine::ReadInteger<int>(options["port"], "", "port", 0, 65535);
  }
  if (options.contains("stall")) {
    if (!options["stall"].is_array()) throw ScenarioFailure("\"stall\" must be a list of paths");
    for (const auto& path : options["stall"]) {
      if (!path.is_string()) throw ScenarioFailure("\"stall\" must be a list of paths");
      extra.insert(extra.end(), {"--stall", path.get<std::string>()});
    }
  }
  if (options.contains("status")) {
    if (!options["status"].is_object()) throw ScenarioFailure("\"status\" must map paths to codes");
    for (const auto& [path, code] : options["status"].items()) {
      const int status = engine::ReadInteger<int>(code, "", "status", 100, 599);
      extra.insert(extra.end(), {"--status", path + "=" + std::to_string(status)});
    }
  }
  if (root.empty()) throw ScenarioFailure("no served folder found: give \"root\"");
  try {
    Server().Start(LoopbackConfigServer::FindProgram(), root, port, extra);
    LoopbackConfigServer::RouteSampleLinksTo(Server().Port());
    engine::Debug::Log("config server listening on " + Server().BaseUrl());
    ServerLogHook() = engine::FrameHooks::Add([](bool) { CopyServerLines(); });
  } catch (const ConfigServerError& error) {
    throw ScenarioFailure(error.what());
  }
}

void ConfigServerStep(const ScenarioStep& step, engine::Scenario&) {
  // A replay hands every request its recorded answer: it needs no server, and a recording from
  // elsewhere gets no folder of this machine served.
  if (engine::HttpLoader::feeding()) return;
  const nlohmann::json& argument = step.argument;
  if (argument.is_string() && argument.get<std::string>() == "stop") {
    StopServer();
    return;
  }
  if (argument.is_string() && argument.get<std::string>() == "start") {
    StartServer(nlohmann::json::object());
    return;
  }
  if (!argument.is_object()) throw ScenarioFailure("expected \"start\", \"stop\" or an object");
  StartServer(argument);
}

void SettingStep(const ScenarioStep& step, engine::Scenario&) {
  const nlohmann::json& argument = step.argument;
  if (!argument.is_object()) throw ScenarioFailure("expected {\"key\": ..., \"string\": ...}");
  const std::string key = TextField(argument, "key");
  if (argument.value("delete", false)) {
    engine::PlayerPrefs::DeleteKey(key);
  } else if (argument.contains("string")) {
    engine::PlayerPrefs::SetString(key, TextField(argument, "string"));
  } else if (argument.contains("int")) {
    engine::PlayerPrefs::SetInt(key, engine::ReadInteger<int>(argument["int"], "", "int"));
  } else if (argument.contains("float")) {
    const float limit = std::numeric_limits<float>::max();
    engine::PlayerPrefs::SetFloat(
        key, static_cast<float>(engine::ReadNumber(argument["float"], "", "float", -limit, limit)));
  } else {
    throw ScenarioFailure("a setting needs \"string\", \"int\", \"float\" or \"delete\"");
  }
}

}  // namespace

namespace startup {

void RegisterScenarioSteps() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The server's request lines show when its process prints them, and the server is not there
  // at all in a replay that feeds the recorded answers: recorded traces are compared without them.
  engine::TraceDigest::LeaveOut("orv-config-server");
  engine::TraceDigest::LeaveOut("config server listening on ");
  engine::Scenario::RegisterAction(
      "config_server",
      "\"start\"|\"stop\"|{options}: the loopback configuration server of the sample "
      "configuration, on a free port unless \"port\" says, which the sample's links then reach",
      ConfigServerStep);
  engine::Scenario::RegisterAction(
      "setting",
      "{\"key\": K, \"string\"|\"int\"|\"float\": V} or {\"key\": K, \"delete\": true}: "
      "write a stored setting",
      SettingStep);
}

}  // namespace startup
