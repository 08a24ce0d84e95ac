/*
 * Checks the application's process-wide settings, its data folders and the opening of links. The
 * state is static, so the fixture resets it before and after each case; within a case a setter
 * changes a value, a getter reads it back and sometimes a reset brings the starting value back.
 * Opening a link has three effects that are checked apart: it is recorded, listeners are told, and
 * the desktop's opener may be started. That last one runs a real script, found through PATH, and
 * waits for the file it writes.
 */
#include "engine/platform/application.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/class_state.hpp"
#include "engine/io/file.hpp"
#include "engine/platform/log.hpp"
#include "tests/engine/temp_folder.hpp"

namespace {

using engine::Application;
using engine::NetworkReachability;
using engine::RuntimePlatform;
using testing_support::TempFolder;

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another test in the same process may have left state behind, so the reset is done here as
    // well as in TearDown.
    engine::ResetAllClassState();
    // Comes after the reset, so that the reset can't undo it.
    engine::Debug::SetConsole(false);
  }
  void TearDown() override { engine::ResetAllClassState(); }
};

TEST_F(ApplicationTest, StartsAsADesktopOnALanWithTheBuildsIdentifier) {
  EXPECT_EQ(Application::platform(), RuntimePlatform::Other);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Application::identifier(), "com.robocity.game");
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::SleepTimeout::SystemSetting);

  Application::SetPlatform(RuntimePlatform::Android);
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  Application::Quit();
  engine::Screen::sleepTimeout = engine::SleepTimeout::NeverSleep;
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_TRUE(Application::quitRequested());
  Application::ResetClassState();
  EXPECT_EQ(Application::platform(), RuntimePlatform::Other);
  // The application's own reset also restores the screen's sleep setting, though that is a member
  // of another class.
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::SleepTimeout::SystemSetting);
}

TEST_F(ApplicationTest, PlatformWordsParseAndUnknownWordsAreRefused) {
  EXPECT_EQ(engine::ParseRuntimePlatform("android"), RuntimePlatform::Android);
  EXPECT_EQ(engine::ParseRuntimePlatform("ios"), RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(engine::ParseRuntimePlatform("other"), RuntimePlatform::Other);
  // Words are matched with their case, and a word that isn't known gives no value instead of a
  // default.
  EXPECT_EQ(engine::ParseRuntimePlatform("Android"), std::nullopt);
  EXPECT_EQ(engine::ParseNetworkReachability("none"), NetworkReachability::NotReachable);
  EXPECT_EQ(engine::ParseNetworkReachability("carrier"),
            NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(engine::ParseNetworkReachability("lan"),
            NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(engine::ParseNetworkReachability("wifi"), std::nullopt);
}

TEST_F(ApplicationTest, DataFolderFollowsXdgOrTheOverrideAndIsCreated) {
  TempFolder folder;
  ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
  // The reset comes after the variable is set, so that the folder is worked out anew from it.
  Application::ResetClassState();
  EXPECT_EQ(Application::persistentDataPath(), (folder / "robocity").string());
  EXPECT_TRUE(engine::Directory::Exists(folder / "robocity"));

  // An override is taken as it is, with no subfolder added to it, and is created as well.
  Application::SetPersistentDataPath((folder / "run1").string());
  EXPECT_EQ(Application::persistentDataPath(), (folder / "run1").string());
  EXPECT_TRUE(engine::Directory::Exists(folder / "run1"));
  Application::SetStreamingAssetsPath("/opt/robocity/StreamingAssets");
  EXPECT_EQ(Application::streamingAssetsPath(), "/opt/robocity/StreamingAssets");
}

TEST_F(ApplicationTest, OpenUrlIsRecordedAndToldToListenersWithoutTheDesktop) {
  std::vector<std::string> heard;
  int id = Application::AddOpenURLListener([&](const std::string& url) { heard.push_back(url); });
  Application::OpenURL("market://details?id=com.example.game");
  // Removing the listener ends the telling but not the recording: one link was heard, two are on
  // record.
  Application::RemoveOpenURLListener(id);
  Application::OpenURL("https://example.com/");
  EXPECT_EQ(heard, std::vector<std::string>{"market://details?id=com.example.game"});
  EXPECT_EQ(
      Application::openedURLs(),
      (std::vector<std::string>{"market://details?id=com.example.game", "https://example.com/"}));
}

// A stand-in xdg-open on PATH writes its argument count and first argument to a file.
TEST_F(ApplicationTest, DesktopOpenerGetsTheUrlAsOneArgumentAndOnlyForLinks) {
  TempFolder folder;
  const auto script = folder / "xdg-open";
  const auto out = folder / "opened";
  const auto pwned = folder / "pwned";
  // The script appends, so a second start would add a second line and fail the exact comparison
  // below.
  engine::File::WriteAllText(
      script, "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + out.string() + "'\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", (folder.path().string() + ":" + oldPath).c_str(), 1);
  auto capture = std::make_shared<engine::CaptureLogSink>();
  engine::Debug::AddSink(capture);

  Application::SetDesktopOpener(true);
  Application::OpenURL("file:///etc/passwd");
  Application::OpenURL("--help");
  // A shell would split this at the space and the & and would run the touch command, creating the
  // file checked for below. It must arrive whole, with an argument count of 1.
  const std::string tricky = "https://example.com/a b?x=1&y=$(touch " + pwned.string() + ")";
  Application::OpenURL(tricky);

  // The script runs as a process of its own, so its file is polled for, up to 500 times 10 ms or 5
  // seconds.
  for (int i = 0; i < 500 && !engine::File::Exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The file exists as soon as the script opens it; this leaves time for the line to be written.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::setenv("PATH", oldPath.c_str(), 1);
  engine::Debug::RemoveSink(capture);

  ASSERT_TRUE(engine::File::Exists(out));
  EXPECT_EQ(engine::File::ReadAllText(out), "1|" + tricky + "\n");
  EXPECT_FALSE(engine::File::Exists(pwned));
  EXPECT_EQ(capture->Lines().size(), 2u);  // the two refused links
  // Refused links are recorded too.
  EXPECT_EQ(Application::openedURLs().size(), 3u);
}

}  // namespace
