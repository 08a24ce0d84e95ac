// The built game run headless on the virtual clock, from the consent scene through the splash,
// against its own loopback configuration server on a free port; each run is checked through
// its trace (log lines, scene changes, loading-bar speeds) and its data folder.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/scenario/fault_server.hpp"
#include "tests/scenario/game_run.hpp"
#include "tests/startup/sample_configuration.hpp"

namespace {

using namespace scenariotest;  // NOLINT: the fixture and its readers

constexpr double kFrame = 1.0 / 60.0;

// The newcomer's path: consent given by hand, both documents downloaded, icons cached, and the
// main menu 1 s after the 25 s timer; the next launch goes straight on and fetches no icon again.
TEST_F(SplashScenario, BothDownloadsGiveOutcomeGAndTheMenuFollowsTheTimer) {
  json steps = Boot(false);
  steps.push_back(Server());
  steps.push_back({{"at", 0.5}, {"click", "Canvas/ConsentUntick/TickButton"}});
  steps.push_back({{"at", 1.0}, {"click", "Canvas/ConsentTick/OkButton"}});
  GameRun first = Play(steps, "first");

  const auto splash = first.SceneTime("Splash");
  const auto menu = first.SceneTime("MainMenu");
  const auto exit = first.LogTime("nextscene");
  ASSERT_TRUE(splash && menu && exit) << first.output;
  EXPECT_GE(*splash, 1.0);
  EXPECT_TRUE(first.LogTime("G"));
  EXPECT_FALSE(first.LogTime("L"));
  EXPECT_NEAR(*exit - *splash, 25.0, 3 * kFrame);
  EXPECT_NEAR(*menu - *exit, 1.0, 2 * kFrame);
  EXPECT_EQ(first.Barspeeds(), (std::vector<float>{0.2f, 30.0f}));
  // Outcome and timed exit both call the ad layer's start; it runs once.
  EXPECT_EQ(first.AnalyticsStarts(), 1);
  // The ad caching reaches the adapters the ad manager brings: no failure line.
  EXPECT_EQ(first.LogCount("Ads Not Initialized", true), 0);

  int icons = 0;
  for (const auto& entry : fs::directory_iterator(scratch / "data")) {
    const std::string name = entry.path().filename().string();
    // GIF promotion frames and full-screen house pictures share the folder.
    const bool houseAd =
        name.find("_gif_") != std::string::npos || name.find("%fullinster") != std::string::npos;
    if (entry.path().extension() == ".png" && !houseAd) {
      ++icons;
      EXPECT_EQ(ReadFile(entry.path()),
                ReadFile(sample.served / "icons" / entry.path().filename()));
    }
  }
  EXPECT_EQ(icons, 10);
  EXPECT_TRUE(first.LogContains("orv-config-server: GET /icons/"));
  // The GIF promotions were fetched once and kept as frames and a side file.
  for (const char* game : {"skyracer", "tankrush", "mecharena"}) {
    const std::string prefix = std::string("com.robocitysample.") + game + "_gif_";
    EXPECT_TRUE(fs::exists(scratch / "data" / (prefix + "0.png"))) << game;
    EXPECT_TRUE(fs::exists(scratch / "data" / (prefix + ".txt"))) << game;
  }

  json again = Boot(false);
  again.push_back(Server());
  GameRun second = Play(again, "second");
  const auto secondSplash = second.SceneTime("Splash");
  ASSERT_TRUE(secondSplash) << second.output;
  EXPECT_NEAR(*secondSplash, kFrame, kFrame / 2);
  EXPECT_TRUE(second.LogTime("G"));
  EXPECT_FALSE(second.LogContains("GET /icons/")) << second.output;
  EXPECT_TRUE(second.SceneTime("MainMenu"));

  EXPECT_EQ(Settings().value("ConsentAd", json()), json(1));
  // The app services come with the first scene and outlive it: the analytics dependency check
  // answers once per launch, and quitting leaves "FirstTime" at 0.
  EXPECT_EQ(first.LogCount("FirebaseApp is Ready", true), 1) << first.output;
  EXPECT_EQ(second.LogCount("FirebaseApp is Ready", true), 1);
  EXPECT_EQ(Settings().value("FirstTime", json()), json(0));
}

// An icon link that answers with a page instead of a picture (a captive portal, a server's error
// page sent as 200) leaves nothing in the cache, so the next launch on the same data folder asks
// for that icon again and keeps the picture it now gets; the other icons are not asked again.
TEST_F(SplashScenario, AnIconBodyThatIsNoPictureIsNotCachedAndTheNextLaunchFetchesItAgain) {
  const std::string icon = "com.robocitysample.tankrush.png";
  std::ofstream(sample.served / "icons" / icon) << "<html><body>Sign in to the wifi</body></html>";
  json steps = Boot();
  steps.push_back(Server());
  GameRun first = Play(steps, "first");
  ASSERT_TRUE(first.LogTime("G")) << first.output;
  EXPECT_FALSE(fs::exists(scratch / "data" / icon));
  EXPECT_TRUE(first.LogContains("house picture skipped: " + Base() + "/icons/" + icon + ": "))
      << first.output;
  // The chain went on past it: the icon after it in the list is cached.
  EXPECT_TRUE(fs::exists(scratch / "data" / "com.robocitysample.mecharena.png"));

  fs::copy_file(startuptest::kServed / "icons" / icon, sample.served / "icons" / icon,
                fs::copy_options::overwrite_existing);
  GameRun second = Play(steps, "second");
  ASSERT_TRUE(second.LogTime("G")) << second.output;
  EXPECT_TRUE(second.LogContains("GET /icons/" + icon)) << second.output;
  EXPECT_FALSE(second.LogContains("GET /icons/com.robocitysample.mecharena.png"));
  EXPECT_EQ(ReadFile(scratch / "data" / icon), ReadFile(startuptest::kServed / "icons" / icon));
}

// Every way the account document can fail to arrive ends the splash with outcome "L" at once:
// the bar speeds up to 10 and the main menu follows 3 s later.
// The ad layer's start on the sample configuration: the ad manager's adapters make their first
// loads (AdMob rewarded video, interstitial and normal banner; the Audience Network chains; the
// Unity Ads placements) and the simulated networks answer as the profile says.
TEST_F(SplashScenario, AdaptersMakeTheirFirstLoadsOnTheAdManagerAndTheNetworksAnswer) {
  const fs::path profile = scratch / "profile.json";
  std::ofstream(profile) << R"({"admob": {"banner": {"units": {
      "ca-app-pub-0000000000000001/1000000005": {"fill": false, "failure": "network_error"}}},
      "rewarded": {"viewer": "close", "after": 1}}})";
  json steps = Boot();
  steps.push_back(Server());
  steps.push_back({{"at", 29.0}, {"expect", {{"scene", "MainMenu"}}}});
  GameRun run = Play(steps, "ads", 29.5, "--ad-profile " + profile.string() + " --ad-seed 5");

  // Either outcome starts the ad layer (a loaded machine may miss a download: outcome L).
  const auto outcome = run.LogTime("G") ? run.LogTime("G") : run.LogTime("L");
  ASSERT_TRUE(outcome) << run.output;
  EXPECT_TRUE(run.LogTime("******************initialize*********************"));
  EXPECT_TRUE(run.LogTime("request to normal banner"));
  EXPECT_EQ(run.LogCount("Ads Not Initialized", true), 0);

  // Network, format, unit and op of every ad event, in order.
  std::vector<std::string> ads;
  for (const json& event : run.Events("ad")) {
    EXPECT_GE(event["t"].get<double>(), *outcome);
    ads.push_back(event["network"].get<std::string>() + " " + event["format"].get<std::string>() +
                  " " + event["unit"].get<std::string>() + " " + event["op"].get<std::string>());
  }
  auto seen = [&](const std::string& entry) {
    return std::find(ads.begin(), ads.end(), entry) != ads.end();
  };
  auto before = [&](const std::string& a, const std::string& b) {
    auto first = std::find(ads.begin(), ads.end(), a);
    return first != ads.end() && std::find(first, ads.end(), b) != ads.end();
  };
  const std::string admobVideo = "admob rewarded ca-app-pub-0000000000000001/5000000001 ";
  const std::string admobInter = "admob interstitial ca-app-pub-0000000000000001/2000000001 ";
  const std::string admobBanner = "admob banner ca-app-pub-0000000000000001/1000000005 ";
  EXPECT_TRUE(before(admobVideo + "request", admobInter + "request"));
  EXPECT_TRUE(before(admobInter + "request", admobBanner + "request"));
  EXPECT_TRUE(seen(admobVideo + "fill"));
  EXPECT_TRUE(seen(admobInter + "fill"));
  EXPECT_TRUE(seen(admobBanner + "failure"));
  EXPECT_TRUE(run.LogTime("HandleFailedToReceiveAd event received with message: Network Error"));
  EXPECT_TRUE(seen("audience interstitial 100000000000001_3000000002 fill"));
  EXPECT_TRUE(seen("audience banner 100000000000001_3000000003 fill"));
  // The rewarded chain has no custom identifier: the SDK refuses it and the plain one loads.
  EXPECT_TRUE(
      before("audience rewarded  failure", "audience rewarded 100000000000001_3000000004 fill"));
  EXPECT_TRUE(run.LogTime("RewardedVideo ad failed to load with error: Invalid placement id"));
  for (const char* placement : {"interstitial video", "rewarded rewardedVideo", "banner banner"}) {
    EXPECT_TRUE(seen(std::string("unityads ") + placement + " fill")) << placement;
  }
}

struct NoAccountCase {
  const char* name;
  const char* options;  // game command line
  bool serverRuns;
  json serverOptions;       // faults the server simulates
  const char* accountText;  // replaces the served account document when set
};

class NoAccountDocument : public SplashScenario,
                          public ::testing::WithParamInterface<NoAccountCase> {};

TEST_P(NoAccountDocument, GivesOutcomeLAndTheMenuThreeSecondsLater) {
  const NoAccountCase& row = GetParam();
  if (row.accountText != nullptr) std::ofstream(sample.served / "account.xml") << row.accountText;
  json steps = Boot();
  if (row.serverRuns) steps.push_back(Server(row.serverOptions));
  const bool offline = std::string(row.options).find("none") != std::string::npos;
  if (offline) steps.push_back({{"at", 1.0}, {"expect", {{"inactive", "Canvas/HomeAdPanel"}}}});
  GameRun run = Play(steps, row.name, 6.0, row.options);

  const auto splash = run.SceneTime("Splash");
  const auto outcome = run.LogTime("L");
  const auto menu = run.SceneTime("MainMenu");
  ASSERT_TRUE(splash && outcome && menu) << run.output;
  EXPECT_LT(*outcome - *splash, 0.5);
  EXPECT_NEAR(*menu - *outcome, 3.0, 2 * kFrame);
  EXPECT_EQ(run.Barspeeds(), (std::vector<float>{0.2f, 10.0f}));
  EXPECT_FALSE(run.LogTime("G"));
  EXPECT_FALSE(run.LogContains("GET /global.xml"));
  // The ad layer starts at outcome L; without a connection no home ad is chosen.
  if (offline) {
    for (const char* homeAd : {" native true", "FULL HOME ADD =============================",
                               "startApp in else ============================="}) {
      EXPECT_FALSE(run.LogTime(homeAd)) << homeAd;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Splash, NoAccountDocument,
    ::testing::Values(
        NoAccountCase{"NoConnection", "--reachability none", true, json::object(), nullptr},
        NoAccountCase{"AccountMissing", "", true, {{"status", {{"/account.xml", 404}}}}, nullptr},
        NoAccountCase{"ServerRefuses", "", false, json::object(), nullptr},
        NoAccountCase{"HostingErrorPage", "", true, json::object(),
                      "<html><body class=\"site-info\">Account suspended</body></html>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever keeps the stage from moving on, only the scene timer ends the splash: the ad layer
// starts once from the timed exit and the main menu follows 1 s later.
struct TimedExitCase {
  const char* name;
  std::function<void(SplashScenario&)> prepare;
  json serverOptions;
  bool accountServed;  // the server answered the account request
};

class OnlyTheTimerEndsTheSplash : public SplashScenario,
                                  public ::testing::WithParamInterface<TimedExitCase> {
 public:
  void ShipRaw(const std::string& bytes) {
    std::ofstream(sample.shipped / "RobocityUserDetails.xml", std::ios::binary) << bytes;
  }
  void ShipEdited(const std::function<std::string(std::string)>& edit) { ShipDocument(edit); }
};

TEST_P(OnlyTheTimerEndsTheSplash, MenuFollowsTheTimedExit) {
  const TimedExitCase& row = GetParam();
  if (row.prepare) row.prepare(*this);
  json steps = Boot();
  steps.push_back(Server(row.serverOptions));
  GameRun run = Play(steps, row.name);

  const auto splash = run.SceneTime("Splash");
  const auto exit = run.LogTime("nextscene");
  const auto menu = run.SceneTime("MainMenu");
  ASSERT_TRUE(splash && exit && menu) << run.output;
  EXPECT_NEAR(*exit - *splash, 25.0, 3 * kFrame);
  EXPECT_NEAR(*menu - *exit, 1.0, 2 * kFrame);
  EXPECT_FALSE(run.LogTime("L"));
  EXPECT_FALSE(run.LogTime("G"));
  EXPECT_EQ(run.Barspeeds(), (std::vector<float>{0.2f, 30.0f}));
  EXPECT_EQ(run.AnalyticsStarts(), 1);
  // A stalled request is answered 503 when the run stops the server, which may or may not make
  // the run's last log lines; only an answer before that counts.
  bool served = false;
  for (const char* status : {"200", "404", "500"}) {
    served = served || run.LogContains(std::string("GET /account.xml ") + status);
  }
  EXPECT_EQ(served, row.accountServed);
  EXPECT_FALSE(run.LogContains("GET /global.xml"));
}

INSTANTIATE_TEST_SUITE_P(
    Splash, OnlyTheTimerEndsTheSplash,
    ::testing::Values(
        // The stage stays Local.
        TimedExitCase{"UndecodableShippedDocument",
                      [](SplashScenario& test) {
                        static_cast<OnlyTheTimerEndsTheSplash&>(test).ShipRaw(
                            "this was never encrypted");
                      },
                      json::object(), false},
        TimedExitCase{"UnparsableShippedDocument",
                      [](SplashScenario& test) {
                        static_cast<OnlyTheTimerEndsTheSplash&>(test).ShipEdited(
                            [](std::string) { return std::string("<IDs><ID DN=\"x\""); });
                      },
                      json::object(), false},
        // The stage stays AGlobal.
        TimedExitCase{"EmptyAccountLink",
                      [](SplashScenario& test) {
                        static_cast<OnlyTheTimerEndsTheSplash&>(test).ShipEdited(
                            [](std::string text) {
                              const auto at = text.find("AUR=\"");
                              const auto end = text.find('"', at + 5);
                              return text.replace(at, end - at + 1, "AUR=\"\"");
                            });
                      },
                      json::object(), false},
        TimedExitCase{"StalledServer", nullptr, {{"stall", {"/account.xml"}}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever a broken server does to the account or the global download, the game neither crashes
// nor hangs: the splash ends by its rules for that stage. A failed account download gives "L" and
// the menu 3 s later; a failed global download gives "L" with the menu after the timed exit; a
// download still trickling when the timer fires, or one that arrives empty, leaves the stage to
// the timed exit. The faults come from a server of the test's own.
enum class SplashEnd { AccountL, GlobalL, GlobalG, TimedExit };

struct DownloadFaultCase {
  const char* name;
  const char* path;  // the faulted download
  scenariotest::Fault fault;
  SplashEnd end;
};

class DownloadFaults : public SplashScenario,
                       public ::testing::WithParamInterface<DownloadFaultCase> {};

TEST_P(DownloadFaults, SplashEndsByItsRules) {
  const DownloadFaultCase& row = GetParam();
  // A port the system picks, and the game told to reach the sample's address there.
  scenariotest::FaultServer server(0, sample.served, row.path, row.fault);
  ASSERT_TRUE(server.listening());
  std::ofstream(sample.served / "connectivity-check.html") << "<html>ok</html>";
  GameRun run =
      Play(Boot(), row.name, 30.0, "--config-server-port " + std::to_string(server.port()));

  const auto splash = run.SceneTime("Splash");
  const auto menu = run.SceneTime("MainMenu");
  ASSERT_TRUE(splash && menu) << run.output;
  EXPECT_GE(server.faultedRequests(), 1);
  const auto exit = run.LogTime("nextscene");
  const auto outcomeL = run.LogTime("L");
  const auto outcomeG = run.LogTime("G");
  switch (row.end) {
    case SplashEnd::AccountL:
      ASSERT_TRUE(outcomeL) << run.output;
      EXPECT_LT(*outcomeL - *splash, 5.0);
      EXPECT_NEAR(*menu - *outcomeL, 3.0, 2 * kFrame);
      EXPECT_EQ(run.Barspeeds(), (std::vector<float>{0.2f, 10.0f}));
      break;
    case SplashEnd::GlobalL:
    case SplashEnd::GlobalG:
    case SplashEnd::TimedExit:
      EXPECT_EQ(outcomeL.has_value(), row.end == SplashEnd::GlobalL) << run.output;
      EXPECT_EQ(outcomeG.has_value(), row.end == SplashEnd::GlobalG) << run.output;
      ASSERT_TRUE(exit) << run.output;
      EXPECT_NEAR(*exit - *splash, 25.0, 3 * kFrame);
      EXPECT_NEAR(*menu - *exit, 1.0, 2 * kFrame);
      EXPECT_EQ(run.Barspeeds(), (std::vector<float>{0.2f, 30.0f}));
      break;
  }
  EXPECT_EQ(run.AnalyticsStarts(), 1);
  // An oversized body is given up early, not read to its end.
  EXPECT_LT(server.faultedBytesSent(), scenariotest::FaultServer::kHugeBytes);
}

using scenariotest::Fault;
INSTANTIATE_TEST_SUITE_P(
    Splash, DownloadFaults,
    ::testing::Values(
        DownloadFaultCase{"AccountHugeWithLength", "/account.xml", Fault::HugeWithLength,
                          SplashEnd::AccountL},
        DownloadFaultCase{"AccountHugeWithoutLength", "/account.xml", Fault::HugeWithoutLength,
                          SplashEnd::AccountL},
        DownloadFaultCase{"AccountTrickle", "/account.xml", Fault::Trickle, SplashEnd::TimedExit},
        DownloadFaultCase{"AccountRedirectLoop", "/account.xml", Fault::RedirectLoop,
                          SplashEnd::AccountL},
        DownloadFaultCase{"AccountRedirectToFile", "/account.xml", Fault::RedirectToFile,
                          SplashEnd::AccountL},
        DownloadFaultCase{"AccountGzipBomb", "/account.xml", Fault::GzipBomb, SplashEnd::AccountL},
        DownloadFaultCase{"AccountBrokenChunking", "/account.xml", Fault::BrokenChunking,
                          SplashEnd::AccountL},
        DownloadFaultCase{"AccountEmptyBody", "/account.xml", Fault::EmptyBody,
                          SplashEnd::TimedExit},
        DownloadFaultCase{"AccountResetMidBody", "/account.xml", Fault::ResetMidBody,
                          SplashEnd::AccountL},
        DownloadFaultCase{"GlobalHugeWithLength", "/global.xml", Fault::HugeWithLength,
                          SplashEnd::GlobalL},
        DownloadFaultCase{"GlobalHugeWithoutLength", "/global.xml", Fault::HugeWithoutLength,
                          SplashEnd::GlobalL},
        DownloadFaultCase{"GlobalTrickle", "/global.xml", Fault::Trickle, SplashEnd::TimedExit},
        DownloadFaultCase{"GlobalRedirectLoop", "/global.xml", Fault::RedirectLoop,
                          SplashEnd::GlobalL},
        DownloadFaultCase{"GlobalRedirectToFile", "/global.xml", Fault::RedirectToFile,
                          SplashEnd::GlobalL},
        DownloadFaultCase{"GlobalGzipBomb", "/global.xml", Fault::GzipBomb, SplashEnd::GlobalL},
        DownloadFaultCase{"GlobalBrokenChunking", "/global.xml", Fault::BrokenChunking,
                          SplashEnd::GlobalL},
        DownloadFaultCase{"GlobalEmptyBody", "/global.xml", Fault::EmptyBody, SplashEnd::GlobalG},
        DownloadFaultCase{"GlobalResetMidBody", "/global.xml", Fault::ResetMidBody,
                          SplashEnd::GlobalL}),
    [](const auto& info) { return std::string(info.param.name); });

// Which shipped files each platform reads: Android the prefixed loading text through the URL
// loader, other platforms the one unprefixed "LoadText.txt" as a file:/// link. A file the
// platform needs but cannot find prints "filenotfound" with the fetch error, and the splash
// still reaches the main menu.
struct ShippedFileCase {
  const char* name;
  const char* platform;
  const char* removed;
  bool loadingTextShown;
  bool disclaimerShown;
};

class ShippedFiles : public SplashScenario,
                     public ::testing::WithParamInterface<ShippedFileCase> {};

TEST_P(ShippedFiles, EachPlatformReadsItsOwnForms) {
  const ShippedFileCase& row = GetParam();
  fs::remove(sample.shipped / row.removed);
  json steps = Boot();
  steps.push_back(Server());
  const char* loading = "Canvas/LoadingText";
  steps.push_back(
      {{"at", 2.0},
       {"expect", row.loadingTextShown ? json{{"text", loading}, {"contains", "..."}}
                                       : json{{"text", loading}, {"equals", "Loading..."}}}});
  // Checked before the home ad's native panel takes the disclaimer's place (1 s after outcome G).
  steps.push_back(
      {{"at", 1.0},
       {"expect", {{row.disclaimerShown ? "active" : "inactive", "Canvas/Disclaimer"}}}});
  // The menu's privacy dialog prints the links its pictures are read from.
  // The welcome and daily-reward panels take every press while up: they go first.
  steps.push_back({{"at", 27.1}, {"click", "Canvas/WelcomePanel/CollectButton"}});
  steps.push_back({{"at", 27.3}, {"click", "Canvas/DailyRewardPanel/CloseButton"}});
  steps.push_back({{"at", 27.5}, {"click", "Canvas/PrivacyButton"}});
  GameRun run = Play(steps, row.name, 28.0, std::string("--platform ") + row.platform);

  EXPECT_TRUE(run.LogTime("G")) << run.output;
  EXPECT_TRUE(run.SceneTime("MainMenu"));
  const bool complete = row.loadingTextShown && row.disclaimerShown;
  EXPECT_EQ(run.LogContains("filenotfoundGET "), !complete);
  if (!complete) {
    EXPECT_TRUE(run.LogContains(std::string(row.removed) + " failed: file missing")) << run.output;
  }
  if (std::string(row.platform) != "android") {
    EXPECT_TRUE(run.LogContains("file:///"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Splash, ShippedFiles,
    ::testing::Values(
        ShippedFileCase{"OtherNeedsNoPrefixedText", "other", "RobocityLoadText.txt", true, true},
        ShippedFileCase{"OtherWithoutLoadText", "other", "LoadText.txt", false, true},
        ShippedFileCase{"AndroidNeedsNoPlainText", "android", "LoadText.txt", true, true},
        ShippedFileCase{"AndroidWithoutLoadText", "android", "RobocityLoadText.txt", false, true},
        ShippedFileCase{"MissingDisclaimer", "other", "RobocityDisclaimer.png", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
