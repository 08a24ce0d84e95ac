/*
 * Checks the connectivity probe against local HTTP servers, and the scenario steps that start such
 * a server and change stored settings. The probe is a coroutine that takes its address from a
 * player setting, requests the page and hands a yes or no to a callback, so frames must run before
 * there is an answer. The server is a separate program serving the scratch folder, and its output
 * reaches the tests through the scenario's log.
 */
#include "startup/connectivity_probe.hpp"
#include "startup/startup_scenario_actions.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/io/web_request.hpp"
#include "engine/scenario/scenario.hpp"
#include "startup/loopback_config_server.hpp"
#include "startup_fixture.hpp"

namespace {

using engine::GameObject;

// The build supplies ROBOCITY_BINARY_DIR, and the server program has to be built beneath it before
// these tests can start it.
const std::filesystem::path kServerProgram = std::filesystem::path(ROBOCITY_BINARY_DIR) / "tools" /
                                             "orv-config-server" / "orv-config-server";

// Has no behaviour of its own; it gives the test an object on which to start the coroutine.
class Host : public engine::Behaviour {};

class ConnectivityProbeTest : public startuptest::StartupTest {
 protected:
  // The optional tells "no answer yet" from an answer of false. The callback writes to this local
  // by reference, so the frames are run here, before the function returns.
  std::optional<bool> Probe() {
    std::optional<bool> answer;
    auto* host = GameObject::Create("Host")->AddComponent<Host>();
    host->StartCoroutine(ConnectivityProbe::Check([&](bool online) { answer = online; }));
    FramesUntil([&] { return answer.has_value(); });
    return answer;
  }
};

TEST_F(ConnectivityProbeTest, AnswersByWhatTheProbePageReturns) {
  // With no address stored, the probe falls back to this default.
  EXPECT_EQ(ConnectivityProbe::Url(), "http://127.0.0.1:18480/connectivity-check.html");

  LoopbackConfigServer server;
  // Port 0 lets the system pick a free port, so both servers can run at once; BaseUrl gives the
  // address actually in use.
  server.Start(kServerProgram, scratch, 0);
  LoopbackConfigServer failing;
  failing.Start(kServerProgram, scratch, 0, {"--status", "/connectivity-check.html=503"});
  struct Row {
    std::string url;
    bool online;
  };
  // Reaching a server is not enough: a 503 for the page, or a page that does not exist, counts as
  // offline just like no connection.
  const Row rows[] = {
      {server.BaseUrl() + "/connectivity-check.html", true},
      {failing.BaseUrl() + "/connectivity-check.html", false},
      {server.BaseUrl() + "/no-such-page.html", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.url);
    engine::PlayerPrefs::SetString(ConnectivityProbe::kUrlKey, row.url);
    // An answer that never came fails here too, since an empty optional equals neither true nor
    // false.
    EXPECT_EQ(Probe(), row.online);
  }
  // Nobody listens any more.
  const std::string gone = server.BaseUrl() + "/connectivity-check.html";
  // The address was copied first, so the probe now aims at the port that has just been closed.
  server.Stop();
  engine::PlayerPrefs::SetString(ConnectivityProbe::kUrlKey, gone);
  EXPECT_EQ(Probe(), false);
}

TEST_F(ConnectivityProbeTest, ScenarioStepsStartTheServerAndChangeSettings) {
  engine::RegisterScenarioSteps();
  startup::RegisterScenarioSteps();
  auto scenario = engine::Scenario::Parse(nlohmann::json::parse(R"([
        {"at": 0, "config_server": {"root": ")" + scratch.string() +
                                                                R"(", "port": 0,
                                    "status": {"/connectivity-check.html": 404}}},
        {"at": 0, "setting": {"key": "ConnectivityProbeURL", "string": "http://127.0.0.1:9/x"}},
        {"at": 0, "setting": {"key": "ConsentAd", "int": 1}},
        {"at": 1, "setting": {"key": "ConsentAd", "delete": true}},
        {"at": 1, "config_server": "stop"}
      ])"),
                                          "inline");
  scenario.Begin();
  // Time is passed in by hand: this call runs the three steps at 0, and the delete and stop steps
  // wait for the call with 1.0.
  ASSERT_TRUE(scenario.RunDue(0.0)) << scenario.failure();
  std::string baseUrl;
  for (const auto& text : scenario.log().Texts()) {
    // The port was chosen by the system, so the address is read from the log; 27 is the length of
    // the prefix being cut off.
    if (text.rfind("config server listening on ", 0) == 0) baseUrl = text.substr(27);
  }
  ASSERT_EQ(baseUrl.rfind("http://127.0.0.1:", 0), 0u);
  // The server's request lines join the run's log.
  auto request = engine::WebRequest::Get(baseUrl + "/connectivity-check.html")->Send();
  // The line comes from another process, so it can arrive some frames after the request. The 404
  // is the status set for this page in the scenario above.
  FramesUntil([&] {
    return scenario.log().Contains("orv-config-server: GET /connectivity-check.html 404");
  });
  EXPECT_TRUE(scenario.log().Contains("orv-config-server: GET /connectivity-check.html 404"));
  EXPECT_EQ(engine::PlayerPrefs::GetString(ConnectivityProbe::kUrlKey), "http://127.0.0.1:9/x");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ConsentAd"), 1);
  ASSERT_TRUE(scenario.RunDue(1.0)) << scenario.failure();
  // The delete step removes the key itself, which a stored 0 would not show.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("ConsentAd"));

  // Refused with the reason, and nothing stored: a value out of its type's range is never
  // wrapped into it (99999999999 was stored as 1215752191, port 4294967297 served on port 1).
  const std::pair<const char*, const char*> bad[] = {
      {R"([{"at": 0, "setting": {"key": "K"}}])", "a setting needs"},
      {R"([{"at": 0, "config_server": {"root": "/no/such/folder", "port": 0}}])", "/no/such"},
      {R"([{"at": 0, "config_server": 5}])", "expected \"start\""},
      {R"([{"at": 0, "setting": {"key": "K", "int": 99999999999}}])",
       "\"int\" must be an integer from -2147483648 to 2147483647, got 99999999999"},
      {R"([{"at": 0, "setting": {"key": "K", "float": 1e300}}])", "\"float\" must be a number"},
      {R"([{"at": 0, "config_server": {"port": 4294967297}}])",
       "\"port\" must be an integer from 0 to 65535, got 4294967297"},
  };
  for (const auto& [steps, message] : bad) {
    SCOPED_TRACE(steps);
    auto failing = engine::Scenario::Parse(nlohmann::json::parse(steps), "inline");
    failing.Begin();
    // Parsing and Begin accept these steps; they are refused only when they fall due.
    EXPECT_FALSE(failing.RunDue(0.0));
    EXPECT_NE(failing.failure().find(message), std::string::npos) << failing.failure();
    // The setting rows all use the key K, so one check covers them and also shows that an earlier
    // row left nothing behind.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("K"));
  }
}

}  // namespace
