// `robocity ads report` on a recorded run: a headless free-mode game with its commercial breaks,
// traced; the report's counts held against the run's own analytics events and ad journal lines,
// and its HTML page self-contained.
#include "app/ads_report.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

int RunRobocity(std::vector<std::string> args) {
  const std::string binary = std::string(ROBOCITY_BINARY_DIR) + "/app/robocity";
  args.insert(args.begin(), binary);
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AdsReport, CountsARecordedRunAsItsJournalDoes) {
  const fs::path dir = fs::temp_directory_path() / ("robocity_report_" + std::to_string(getpid()));
  fs::create_directories(dir / "data");
  const std::string trace = (dir / "run.jsonl").string();
  ASSERT_EQ(
      RunRobocity({"--headless", "--data-dir", (dir / "data").string(), "--script",
                   std::string(ROBOCITY_SOURCE_DIR) + "/assets/scenarios/free_mode_break.json",
                   "--trace", trace}),
      0);
  // What the run says itself: an analytics event per ad shown, a journal line per request.
  std::map<std::string, int> events;
  std::map<std::string, int> requests;
  int pacingLines = 0;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto entry = nlohmann::json::parse(line);
    if (entry.value("event", "") == "analytics" && entry.value("service", "") == "events") {
      ++events[entry.value("name", "")];
    }
    if (entry.value("text", "").starts_with("Ad pacing: GP ")) ++pacingLines;
    if (entry.value("event", "") == "ad" && entry.value("op", "") == "request") {
      ++requests[entry.value("format", "") + " " + entry.value("network", "")];
    }
  }
  const app::AdReport report = app::BuildAdReport({trace});
  std::map<std::string, nlohmann::ordered_json> rows;
  for (const auto& row : report.json["networks"]) {
    rows[row["format"].get<std::string>() + " " + row["network"].get<std::string>()] = row;
  }
  ASSERT_FALSE(rows.empty());
  for (const auto& [key, count] : requests) EXPECT_EQ(rows[key]["requests"], count) << key;
  EXPECT_EQ(rows["interstitial admob"]["shows"], events["ADShow Admob"]);
  EXPECT_EQ(rows["interstitial audience"]["shows"], events["ADShow Facebook"]);
  EXPECT_EQ(rows["interstitial unityads"]["shows"], events["ADShow UnityAD"]);
  // The game-play break the pacing holds back.
  EXPECT_GT(pacingLines, 0);
  EXPECT_EQ(report.json["pacing_refusals"]["GP"], pacingLines);
  for (const auto& [key, row] : rows) {
    EXPECT_LE(row["fills"].get<int>() + row["failures"].get<int>(), row["requests"].get<int>())
        << key;
    EXPECT_LE(row["fill_seconds_median"].get<double>(), row["fill_seconds_p95"].get<double>());
  }

  // The page opens anywhere: its tables and charts inline, no script and no other file.
  const std::string html = (dir / "report.html").string();
  ASSERT_EQ(RunRobocity({"ads", "report", trace, "--html", html}), 0);
  std::ifstream page(html);
  const std::string text{std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, report.html);
  EXPECT_EQ(text.find("<script"), std::string::npos);
  EXPECT_EQ(text.find(" src="), std::string::npos);
  EXPECT_EQ(text.find(" href="), std::string::npos);
  EXPECT_NE(text.find("<td>interstitial</td><td>admob</td>"), std::string::npos);
  EXPECT_NE(text.find("class=\"show\""), std::string::npos);  // the timeline marks the shows
  EXPECT_NE(text.find("class=\"fills\""), std::string::npos);

  EXPECT_EQ(RunRobocity({"ads", "report"}), 2);
  EXPECT_EQ(RunRobocity({"ads", "report", (dir / "missing.jsonl").string()}), 2);
  fs::remove_all(dir);
}

}  // namespace
