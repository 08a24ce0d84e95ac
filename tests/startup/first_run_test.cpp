#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "adsdk/string_cipher.hpp"
#include "services/cipher_passphrase.hpp"
#include "startup_fixture.hpp"

namespace {

using startuptest::kSources;
using startuptest::ReadFile;

class FirstRun : public startuptest::StartupTest {
 protected:
  // Runs the built game on the scratch data folder with a script there; returns the scenes it
  // went through, from its trace.
  std::vector<std::string> Run(const std::string& script, const std::string& name,
                               const std::string& options = "") {
    const std::string command =
        std::string(ROBOCITY_BINARY_DIR) + "/app/robocity --headless --seconds 3 " + options +
        " --data-dir " + (scratch / "data").string() + " --script " + (scratch / script).string() +
        " --trace " + (scratch / (name + ".jsonl")).string() + " >" +
        (scratch / (name + ".out")).string() + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << ReadFile(scratch / (name + ".out"));
    std::vector<std::string> scenes;
    std::ifstream trace(scratch / (name + ".jsonl"));
    for (std::string line; std::getline(trace, line);) {
      auto event = nlohmann::json::parse(line);
      if (event.value("event", "") == "scene") scenes.push_back(event["to_name"]);
    }
    return scenes;
  }
};

// The newcomer's run, driven by its own scenario file through the built game; only the server's
// port differs, so the test never collides with a server already on the sample port.
TEST_F(FirstRun, ConsentLeadsToTheSplashAndIsRememberedForTheNextLaunch) {
  auto steps = nlohmann::json::parse(ReadFile(kSources / "scenarios" / "first_run.json"));
  bool started = false;
  for (auto& step : steps) {
    if (step.contains("config_server") && step["config_server"] == "start") {
      step["config_server"] = {{"port", 0}};
      started = true;
    }
  }
  ASSERT_TRUE(started);
  std::ofstream(scratch / "first_run.json") << steps.dump();

  EXPECT_EQ(Run("first_run.json", "first"), (std::vector<std::string>{"Consent", "Splash"}));
  const std::string firstLog = ReadFile(scratch / "first.out");
  EXPECT_NE(firstLog.find("config server listening on http://127.0.0.1:"), std::string::npos);
  EXPECT_NE(firstLog.find("orv-config-server stopped"), std::string::npos);

  // Same data folder: the stored consent sends the next launch straight on.
  std::ofstream(scratch / "second.json") << R"([{"at": 0.1, "expect": {"scene": "Splash"}}])";
  EXPECT_EQ(Run("second.json", "second"), (std::vector<std::string>{"Consent", "Splash"}));
}

// An operator tries a new shipped text without rebuilding: the run reads the folder given.
TEST_F(FirstRun, AnotherShippedFolderReplacesTheBuildsOne) {
  const auto folder = scratch / "operator";
  std::filesystem::create_directories(folder);
  std::filesystem::copy(startuptest::kShipped, folder);
  std::ofstream(folder / "RobocityUserContent.txt") << EncryptStringSample::StringCipher::Encrypt(
      "Operator's privacy text", services::BuildCipherPassphrase());
  std::ofstream(scratch / "operator.json") << R"([
    {"at": 0.5, "expect": {"text": "Canvas/PrivacyBox/PrivacyText",
                           "equals": "Operator's privacy text"}}])";
  EXPECT_EQ(Run("operator.json", "operator", "--streaming-assets " + folder.string()),
            (std::vector<std::string>{"Consent"}));
}

}  // namespace
