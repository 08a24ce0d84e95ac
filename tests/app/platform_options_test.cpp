/*
 * Applies command-line platform options through app::ApplyPlatformOption and reads the outcome
 * back from the engine's Application and the Android package manager. What the options set is
 * static state shared by the whole process, so the fixture resets it around each test; the
 * defaults checked after refusals rely on that. A refused option must return false and put its
 * reason in the error string.
 */
#include "app/platform_options.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/class_state.hpp"
#include "engine/io/file.hpp"
#include "engine/platform/application.hpp"
#include "sdk/android/package_manager.hpp"

namespace {

using engine::Application;

class PlatformOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetAllClassState(); }
  void TearDown() override { engine::ResetAllClassState(); }
};

TEST_F(PlatformOptionsTest, EachOptionReachesThePlatform) {
  std::string error;
  ASSERT_TRUE(app::ApplyPlatformOption("--platform", "android", error)) << error;
  ASSERT_TRUE(app::ApplyPlatformOption("--reachability", "carrier", error)) << error;
  ASSERT_TRUE(app::ApplyPlatformOption("--installed", "com.a.game,com.b.game", error)) << error;
  ASSERT_TRUE(app::ApplyPlatformOption("--data-dir", "/tmp/robocity-run", error)) << error;
  ASSERT_TRUE(app::ApplyPlatformOption("--streaming-assets", "/opt/sa", error)) << error;
  EXPECT_EQ(Application::platform(), engine::RuntimePlatform::Android);
  EXPECT_EQ(Application::internetReachability(),
            engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(sdk::android::PackageManager::IsInstalled("com.b.game"));
  EXPECT_EQ(Application::streamingAssetsPath(), "/opt/sa");
  EXPECT_TRUE(app::IsPlatformOption("--data-dir"));
  EXPECT_FALSE(app::IsPlatformOption("--headless"));

  // The process id in the name keeps two test processes running at once from overwriting each
  // other's list.
  auto file = std::filesystem::temp_directory_path() /
              ("robocity-options-" + std::to_string(::getpid()) + ".txt");
  engine::File::WriteAllText(file, "com.c.game\n");
  ASSERT_TRUE(app::ApplyPlatformOption("--installed", "@" + file.string(), error)) << error;
  // The file can go before the checks, because applying the option has already read the names.
  std::filesystem::remove(file);
  EXPECT_TRUE(sdk::android::PackageManager::IsInstalled("com.c.game"));
  // A second --installed replaces the earlier list rather than adding to it.
  EXPECT_FALSE(sdk::android::PackageManager::IsInstalled("com.b.game"));
}

TEST_F(PlatformOptionsTest, UnknownNamesAndValuesAreRefusedWithTheReason) {
  struct Row {
    const char* name;
    const char* value;
    // Text the reason must contain: the value without its @, or the option's name when the value
    // is empty or the option unknown.
    const char* errorPart;
  };
  const Row rows[] = {
      {"--platform", "windows", "windows"},
      {"--reachability", "wifi", "wifi"},
      {"--installed", "@/no/such/file", "/no/such/file"},
      {"--data-dir", "", "--data-dir"},
      {"--colour", "red", "--colour"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    EXPECT_FALSE(app::ApplyPlatformOption(row.name, row.value, error));
    EXPECT_NE(error.find(row.errorPart), std::string::npos) << error;
  }
  EXPECT_EQ(Application::platform(), engine::RuntimePlatform::Other);
  EXPECT_EQ(Application::internetReachability(),
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
