/*
 * Checks how shipped content is located and decrypted. The path test compares strings only, built
 * from the platform, the streaming assets path and the "GameId" preference; the reading tests put
 * files in a scratch folder and pass their full paths. Class state is reset before and after each
 * test, because those settings are static and would otherwise carry over.
 */
#include "startup/local_content.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "adsdk/codec_error.hpp"
#include "adsdk/string_cipher.hpp"
#include "engine/class_state.hpp"
#include "engine/io/file.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"
#include "services/a_game_utils.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::RuntimePlatform;

class LocalContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    // The process id keeps test processes running in parallel out of each other's files; tests
    // within one process reuse the name, which works because TearDown removes the folder.
    folder_ = fs::temp_directory_path() / ("local-content-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    // This folder need not exist, since no test opens a file through it.
    Application::SetStreamingAssetsPath("/pkg/assets");
  }
  void TearDown() override {
    fs::remove_all(folder_);
    engine::ResetAllClassState();
  }
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(folder_ / name, std::ios::binary) << content;
  }
  fs::path folder_;
};

TEST_F(LocalContentTest, PathsFollowThePlatformRules) {
  struct Row {
    RuntimePlatform platform;
    const char* gameId;
    std::string picture, loadText, document;
  };
  const Row rows[] = {
      {RuntimePlatform::Android, "Robocity", "/pkg/assets/RobocityConsentS1.jpg",
       "/pkg/assets/RobocityLoadText.txt", "/pkg/assets/RobocityUserDetails.xml"},
      {RuntimePlatform::Other, "Robocity", "file:////pkg/assets/RobocityConsentS1.jpg",
       "file:////pkg/assets/LoadText.txt", "/pkg/assets/RobocityUserDetails.xml"},
      {RuntimePlatform::IPhonePlayer, "Robocity", "file:////pkg/assets/RobocityConsentS1.jpg",
       "file:////pkg/assets/LoadText.txt", "/pkg/assets/RobocityUserDetails.xml"},
      // Without a "GameId" every name is used as it is.
      {RuntimePlatform::Android, "", "/pkg/assets/ConsentS1.jpg", "/pkg/assets/LoadText.txt",
       "/pkg/assets/UserDetails.xml"},
      {RuntimePlatform::Other, "", "file:////pkg/assets/ConsentS1.jpg",
       "file:////pkg/assets/LoadText.txt", "/pkg/assets/UserDetails.xml"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.gameId) +
                 (row.platform == RuntimePlatform::Android ? " android" : " other"));
    Application::SetPlatform(row.platform);
    engine::PlayerPrefs::SetString("GameId", row.gameId);
    EXPECT_EQ(LocalContent::PictureUrl("ConsentS1.jpg"), row.picture);
    EXPECT_EQ(LocalContent::LoadTextUrl(), row.loadText);
    EXPECT_EQ(LocalContent::PrefixedPath("UserDetails.xml"), row.document);
  }
}

TEST_F(LocalContentTest, ReadsAndDecryptsAShippedText) {
  // The quotes, the line break and the non-ASCII letter must all come back byte for byte, which is
  // why Write opens its file in binary mode.
  const std::string plain = "<Ads><IDs AdmobBanner=\"b\"/></Ads>\nläuft";
  Write("doc.xml",
        EncryptStringSample::StringCipher::Encrypt(plain, AGameUtils::state.Cipher_Passwords));
  EXPECT_EQ(LocalContent::ReadEncryptedFile((folder_ / "doc.xml").string()), plain);
}

TEST_F(LocalContentTest, UnreadableOrUndecryptableTextsRaiseTheirErrors) {
  Write("plain.xml", "<Ads><IDs/></Ads>");
  EXPECT_THROW((void)LocalContent::ReadEncryptedFile((folder_ / "missing.xml").string()),
               engine::IoError);
  // Each failure has its own exception type: a missing file, text that was not encrypted, and text
  // that fails later, in decryption.
  EXPECT_THROW((void)LocalContent::ReadEncryptedFile((folder_ / "plain.xml").string()),
               EncryptStringSample::FormatError);
  EXPECT_THROW((void)LocalContent::DecryptText("c2hvcnQ="), EncryptStringSample::DecryptionError);
}

}  // namespace
