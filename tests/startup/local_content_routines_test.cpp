/*
 * Runs LocalContent's fetch coroutines and the GameId component on real engine frames and checks
 * what reaches the panel, the callback, the preferences and the log. The coroutine tests start a
 * routine on host, run three frames, then look at flags that the callback sets by reference. The
 * base fixture has already chosen the shipped folder and the "Robocity" prefix, so a test that
 * wants missing or damaged files must switch to the scratch folder before it builds a URL.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/images/texture.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/image.hpp"
#include "startup/game_id.hpp"
#include "startup/local_content.hpp"
#include "startup_fixture.hpp"

namespace {

using engine::GameObject;
using engine::RuntimePlatform;
using startuptest::kShipped;
using startuptest::kSources;
using startuptest::ReadFile;

// Something for the routines to run on.
class Host : public engine::Behaviour {};

class LocalContentRoutines : public startuptest::StartupTest {
 protected:
  void SetUp() override {
    // The base resets the engine's class-wide state, so host has to be created after it.
    StartupTest::SetUp();
    host = GameObject::Create("Host")->AddComponent<Host>();
  }
  Host* host = nullptr;
};

TEST_F(LocalContentRoutines, GameIdWritesItsPrefixWhenCreated) {
  // The base fixture has already stored a "GameId", which would defeat the "absent" check below.
  engine::PlayerPrefs::DeleteAll();
  auto* object = GameObject::Create("GameId");
  // While the object is inactive the component does not write yet, which leaves time to set
  // gameid. Activation then triggers the write, so the preference goes from absent to "Robocity".
  object->SetActive(false);
  object->AddComponent<GameId>()->gameid = "Robocity";
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameId", "absent"), "absent");
  object->SetActive(true);
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameId"), "Robocity");
  EXPECT_TRUE(log->Contains("Robocity"));
}

TEST_F(LocalContentRoutines, PicturesFillTheirPanelOnEveryPlatform) {
  for (RuntimePlatform platform : {RuntimePlatform::Other, RuntimePlatform::Android}) {
    SCOPED_TRACE(platform == RuntimePlatform::Android ? "android" : "other");
    engine::Application::SetPlatform(platform);
    auto* panel = GameObject::Create("Panel");
    auto* image = panel->AddComponent<engine::Image>();
    // Starts disabled so that the enabled() check below proves the routine switched it on.
    image->SetEnabled(false);
    bool shown = false;
    host->StartCoroutine(LocalContent::LoadPicture(LocalContent::PictureUrl("ConsentS1.jpg"), panel,
                                                   [&] { shown = true; }));
    Frames(3);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(image->enabled());
    // Stops here when there is no sprite, because the next lines dereference it.
    ASSERT_TRUE(image->sprite);
    const auto& texture = *image->sprite->texture();
    EXPECT_EQ(texture.width(), 512);
    EXPECT_EQ(texture.height(), 320);
    EXPECT_EQ(texture.format(), engine::TextureFormat::RGB24);
    // The sprite covers the whole texture with its pivot in the centre. At 128 pixels per unit,
    // 512 by 320 pixels come to 4 by 2.5 units.
    EXPECT_FLOAT_EQ(image->sprite->rect().width, 512.f);
    EXPECT_FLOAT_EQ(image->sprite->rect().height, 320.f);
    EXPECT_FLOAT_EQ(image->sprite->pivot().x, 0.5f);
    EXPECT_FLOAT_EQ(image->sprite->pivot().y, 0.5f);
    EXPECT_FLOAT_EQ(image->sprite->pixelsPerUnit(), 128.f);
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LocalContentRoutines, PictureThatCannotBeShownLeavesThePanelAsItWas) {
  startuptest::StartupTest::UseShippedFolder(scratch, "Robocity");
  { std::ofstream(scratch / "RobocityBroken.jpg") << "not a picture"; }
  // A good picture, so the "Panel.jpg" row can only fail to show because its panel has no Image.
  // The files on disk carry the prefix that PictureUrl adds to the row's name.
  std::filesystem::copy_file(kShipped / "RobocityConsentS1.jpg", scratch / "RobocityPanel.jpg");
  struct Row {
    const char* name;
    bool withImage;
    // Null means the log must stay completely empty, not just free of errors.
    const char* expectedLogPart;
    bool isError;
  };
  const Row rows[] = {
      {"Missing.jpg", true, "filenotfoundGET file:///", false},
      {"Broken.jpg", true, "cannot be shown", true},
      {"Panel.jpg", false, nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row judges only its own lines; the last one would otherwise see what the first two
    // logged.
    log->Clear();
    auto* panel = GameObject::Create("Panel");
    engine::Image* image = row.withImage ? panel->AddComponent<engine::Image>() : nullptr;
    bool shown = false;
    host->StartCoroutine(LocalContent::LoadPicture(LocalContent::PictureUrl(row.name), panel,
                                                   [&] { shown = true; }));
    Frames(3);
    EXPECT_FALSE(shown);
    if (image != nullptr) {
      EXPECT_FALSE(image->sprite);
    }
    if (row.expectedLogPart != nullptr) {
      EXPECT_TRUE(log->ContainsPart(row.expectedLogPart));
      // A missing file is reported below error level, while an undecodable one gives exactly one
      // error.
      EXPECT_EQ(Errors().size(), row.isError ? 1u : 0u);
    } else {
      EXPECT_TRUE(log->Lines().empty());
    }
  }
}

TEST_F(LocalContentRoutines, EncryptedTextsArriveDecryptedOrPrintWhyNot) {
  // An optional tells "never delivered" apart from a delivered text that happens to be empty.
  std::optional<std::string> loadText;
  host->StartCoroutine(LocalContent::FetchEncryptedText(
      LocalContent::LoadTextUrl(), true, [&](std::string text) { loadText = std::move(text); }));
  Frames(3);
  ASSERT_TRUE(loadText);
  EXPECT_EQ(*loadText, ReadFile(kSources / "shipped" / "LoadText.txt"));

  // Nothing has been written to the scratch folder, so both fetches below miss. They share one
  // flag, so either callback firing fails the test.
  startuptest::StartupTest::UseShippedFolder(scratch, "Robocity");
  bool delivered = false;
  host->StartCoroutine(LocalContent::FetchEncryptedText(LocalContent::LoadTextUrl(), true,
                                                        [&](std::string) { delivered = true; }));
  host->StartCoroutine(
      LocalContent::FetchEncryptedText(LocalContent::PrefixedPath("UserContent.txt"), false,
                                       [&](std::string) { delivered = true; }));
  Frames(3);
  EXPECT_FALSE(delivered);
  EXPECT_TRUE(log->ContainsPart("filenotfoundGET file:///"));
  EXPECT_TRUE(log->Contains("filenotfound"));
}

TEST_F(LocalContentRoutines, UndecryptableFetchedTextEndsTheRoutineWithTheCodecError) {
  startuptest::StartupTest::UseShippedFolder(scratch, "");
  { std::ofstream(scratch / "LoadText.txt") << "plain words, never encrypted"; }
  bool delivered = false;
  host->StartCoroutine(LocalContent::FetchEncryptedText(LocalContent::LoadTextUrl(), true,
                                                        [&](std::string) { delivered = true; }));
  Frames(3);
  EXPECT_FALSE(delivered);
  // The decryption failure ends the routine and shows up as one error line. It does not escape
  // from Frames, where it would fail the test.
  EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
