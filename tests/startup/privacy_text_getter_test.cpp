/*
 * Calls PrivacyTextGetter::onloadprivacycontent and checks both of its results: the decrypted
 * privacy text in class-wide state and the picture on the splash panel. The call starts the work
 * and three frames let it finish. The tests also pin down that a missing text fails differently on
 * Android than elsewhere.
 */
#include "startup/privacy_text_getter.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/io/file.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/image.hpp"
#include "startup_fixture.hpp"

namespace {

using engine::GameObject;
using engine::RuntimePlatform;
using startuptest::kShipped;
using startuptest::kSources;
using startuptest::ReadFile;

// The splash panel is inactive and the getter sits on a separate active object, so the picture has
// to arrive on a panel that is hidden.
class PrivacyTextGetterTest : public startuptest::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    splash = GameObject::Create("Splash");
    splash->SetActive(false);
    splash->AddComponent<engine::Image>();
    getter = GameObject::Create("Main Camera")->AddComponent<PrivacyTextGetter>();
    getter->G_loadingsplash = splash;
  }
  GameObject* splash = nullptr;
  PrivacyTextGetter* getter = nullptr;
};

TEST_F(PrivacyTextGetterTest, LoadsThePrivacyTextAndTheSplashPictureOnEveryPlatform) {
  struct Row {
    RuntimePlatform platform;
    std::string imagePath;
  };
  const Row rows[] = {
      {RuntimePlatform::Other, "file:///" + (kShipped / "RobocityUserSplash.jpg").string()},
      {RuntimePlatform::Android, (kShipped / "RobocityUserSplash.jpg").string()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.imagePath);
    // The text and the sprite both outlive a pass. Without clearing them, the Android pass could
    // succeed on what the first pass left.
    PrivacyTextGetter::state = {};
    splash->GetComponent<engine::Image>()->sprite.reset();
    engine::Application::SetPlatform(row.platform);
    getter->onloadprivacycontent();
    Frames(3);
    EXPECT_EQ(PrivacyTextGetter::state.privacy_Content,
              ReadFile(kSources / "shipped" / "UserContent.txt"));
    EXPECT_EQ(getter->filePath, (kShipped / "RobocityUserContent.txt").string());
    EXPECT_EQ(getter->imagePath, row.imagePath);
    auto* image = splash->GetComponent<engine::Image>();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->texture()->width(), 640);
    EXPECT_FALSE(splash->activeSelf());  // the panel's visibility is the scene's business
  }
}

TEST_F(PrivacyTextGetterTest, AMissingPrivacyTextFailsByPlatform) {
  // The scratch folder is empty, so the text and the picture are both missing.
  UseShippedFolder(scratch, "Robocity");
  engine::Application::SetPlatform(RuntimePlatform::Other);
  // Off Android the text is read inside the call itself, so the error reaches the caller before
  // any frame runs.
  EXPECT_THROW(getter->onloadprivacycontent(), engine::IoError);

  engine::Application::SetPlatform(RuntimePlatform::Android);
  // On Android the same call returns normally, and the missing files only show up in the log once
  // frames have run.
  getter->onloadprivacycontent();
  Frames(3);
  EXPECT_EQ(PrivacyTextGetter::state.privacy_Content, "");
  EXPECT_TRUE(log->Contains("filenotfound"));
  EXPECT_TRUE(
      log->ContainsPart("filenotfoundGET " + (scratch / "RobocityUserSplash.jpg").string()));
}

}  // namespace
