/*
 * Checks where the cipher passphrase comes from and how a bad source is handled. A non-empty
 * ORV_PASSPHRASE wins, then the first line of the file named by ORV_PASSPHRASE_FILE, and the
 * build's value is used when neither is set. ResolveCipherPassphrase throws on an unusable file,
 * while CipherPassphrase logs an error and falls back. No message may contain passphrase text.
 */
#include "services/cipher_passphrase.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/platform/log.hpp"

namespace {

namespace fs = std::filesystem;

class CipherPassphraseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // setenv lasts for the whole process and the tests do not undo it, so each one starts by
    // clearing both variables.
    unsetenv("ORV_PASSPHRASE");
    unsetenv("ORV_PASSPHRASE_FILE");
    dir_ = fs::temp_directory_path() / ("cipher_passphrase_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path WriteFile(const std::string& name, const std::string& content) {
    const auto path = dir_ / name;
    // Binary mode keeps "\r\n" exactly as given on every platform. The temporary stream is closed
    // at the end of the statement, so the file is complete when the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  fs::path dir_;
};

TEST_F(CipherPassphraseTest, BuildValueIsSixteenPrintableCharacters) {
  const auto value = services::BuildCipherPassphrase();
  ASSERT_EQ(value.size(), 16u);
  for (char c : value) EXPECT_TRUE(c >= 0x20 && c <= 0x7e);
  // With both variables cleared, the resolved value is the build's own.
  EXPECT_EQ(services::CipherPassphrase(), value);
}

TEST_F(CipherPassphraseTest, OperatorsOverrideByEnvironmentOrFile) {
  // Only the first line counts, and its carriage return is removed as well, leaving 16 characters.
  const auto file = WriteFile("pass.txt", "FromTheFile12345\r\nsecond line ignored\n");
  setenv("ORV_PASSPHRASE_FILE", file.c_str(), 1);
  EXPECT_EQ(services::CipherPassphrase(), "FromTheFile12345");

  // The file variable is still set, so this shows that the direct value takes precedence.
  setenv("ORV_PASSPHRASE", "FromTheEnvironm!", 1);
  EXPECT_EQ(services::CipherPassphrase(), "FromTheEnvironm!");

  // An empty variable counts as unset.
  setenv("ORV_PASSPHRASE", "", 1);
  EXPECT_EQ(services::CipherPassphrase(), "FromTheFile12345");
}

TEST_F(CipherPassphraseTest, UnusableFileNamesTheFileButNeverItsContent) {
  // The first line is empty, which makes the file unusable; the text on line two must be neither
  // used nor quoted.
  const auto empty = WriteFile("empty.txt", "\nSecretOnLineTwo\n");
  for (const auto& path : {dir_ / "missing.txt", empty}) {
    SCOPED_TRACE(path);
    try {
      (void)services::ReadPassphraseFile(path);
      ADD_FAILURE() << "accepted";
    } catch (const services::PassphraseError& error) {
      const std::string message = error.what();
      // The path has to appear in the message so that an operator can find the file at fault.
      EXPECT_NE(message.find(path.string()), std::string::npos) << message;
      EXPECT_EQ(message.find("SecretOnLineTwo"), std::string::npos) << message;
    }
  }

  // The game falls back to the build's value with an error line; the strict form throws.
  setenv("ORV_PASSPHRASE_FILE", (dir_ / "missing.txt").c_str(), 1);
  EXPECT_THROW((void)services::ResolveCipherPassphrase(), services::PassphraseError);
  // Captures the log to check that the fallback is reported exactly once, as an error, and without
  // the value that was used instead.
  auto capture = std::make_shared<engine::CaptureLogSink>();
  engine::Debug::SetConsole(false);
  engine::Debug::AddSink(capture);
  EXPECT_EQ(services::CipherPassphrase(), services::BuildCipherPassphrase());
  ASSERT_EQ(capture->Lines().size(), 1u);
  EXPECT_EQ(capture->Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(capture->Lines()[0].text.find(services::BuildCipherPassphrase()), std::string::npos);
  engine::Debug::RemoveSink(capture);
}

}  // namespace
