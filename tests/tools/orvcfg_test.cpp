/*
 * Runs orvcfg encrypt and decrypt as child processes and compares the files, standard output,
 * standard error and exit codes they leave. The fixture clears the passphrase variables and makes
 * a scratch folder before each of its tests, so a test sees just the passphrase source it sets up.
 * Results are also decrypted directly with StringCipher, which shows which passphrase the tool
 * really used. The closing test runs no tool and looks at a file the build has encrypted.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "adsdk/string_cipher.hpp"
#include "services/cipher_passphrase.hpp"
#include "tests/tools/child_process.hpp"

namespace {

namespace fs = std::filesystem;
using EncryptStringSample::StringCipher;

const std::string kFixtures = std::string(ROBOCITY_SOURCE_DIR) + "/tests/tools/fixtures/";
// sample_document.enc holds sample_document.xml under this passphrase; under the wrong one
// used below its padding is known to be invalid.
constexpr char kFixturePassphrase[] = "FixturePass2026!";
constexpr char kWrongPassphrase[] = "WrongPassphrase!";

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The tool reads its environment from this process, so SetUp has to undo what an earlier test or
// the shell has set.
class Orvcfg : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ORV_PASSPHRASE");
    unsetenv("ORV_PASSPHRASE_FILE");
    dir_ = fs::temp_directory_path() / ("orvcfg_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string WriteFile(const std::string& name, const std::string& content) const {
    // The stream is a temporary and closes here, so a tool started next reads the complete file.
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return Path(name);
  }
  // Static, as it needs nothing from the scratch folder; input becomes the tool's standard input
  // and is empty unless a test passes some.
  static testtools::ProcessResult RunOrvcfg(const std::vector<std::string>& args,
                                            std::string_view input = {}) {
    return testtools::Run(testtools::ToolPath("orvcfg"), args, input);
  }

  fs::path dir_;
};

TEST_F(Orvcfg, RoundTripsFilesUnderEachPassphraseSource) {
  // The added word brings in characters outside ASCII and a closing newline, so the round trip
  // also shows that bytes are kept and nothing is trimmed.
  const std::string plain = ReadFile(kFixtures + "sample_document.xml") + "Grüße\n";
  const auto in = WriteFile("plain.xml", plain);
  // The file ends in a newline but the expected passphrase does not: the tool must leave the line
  // end out of the key.
  const auto passFile = WriteFile("pass.txt", "FromAFile-16chr!\n");
  struct Source {
    const char* name;
    std::vector<std::string> options;
    std::optional<std::string> environment;
    std::string expected;
  };
  // The order of preference is the file option, then the environment, then the build setting. The
  // first two rows also cover both spellings, with the value as the next argument and after an
  // equals sign.
  const Source sources[] = {
      {"file option", {"--passphrase-file", passFile}, std::nullopt, "FromAFile-16chr!"},
      {"file option beats the environment",
       {"--passphrase-file=" + passFile},
       "FromTheEnv16chr!",
       "FromAFile-16chr!"},
      {"environment", {}, "FromTheEnv16chr!", "FromTheEnv16chr!"},
      {"build setting", {}, std::nullopt, services::BuildCipherPassphrase()},
  };
  for (const auto& source : sources) {
    SCOPED_TRACE(source.name);
    if (source.environment) {
      setenv("ORV_PASSPHRASE", source.environment->c_str(), 1);
    } else {
      // The variable outlives a loop round. Without this, the build setting row would still see
      // the value from the environment row before it.
      unsetenv("ORV_PASSPHRASE");
    }
    auto args = source.options;
    args.insert(args.begin(), {"encrypt", in, Path("doc.enc")});
    auto result = RunOrvcfg(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto encoded = ReadFile(Path("doc.enc"));
    // The encrypted document is a single line with no line end, even though the plain text has
    // several.
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    // Decrypting through the tool alone would succeed with whichever passphrase it picked both
    // times. Using the expected one here proves that the right source won.
    EXPECT_EQ(StringCipher::Decrypt(encoded, source.expected), plain);

    // args still holds the encrypt command, so it starts again from the bare options.
    args = source.options;
    args.insert(args.begin(), {"decrypt", Path("doc.enc"), Path("doc.xml")});
    result = RunOrvcfg(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(Path("doc.xml")), plain);
  }
}

TEST_F(Orvcfg, StandardInputAndOutputStandForDash) {
  // This stays set after the test ends; SetUp clears it before the next test of the fixture.
  setenv("ORV_PASSPHRASE", kFixturePassphrase, 1);
  const auto encrypted = RunOrvcfg({"encrypt", "-", "-"}, "<IDs/>");
  ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err;
  // The first run's output goes in unchanged as the second run's input, so nothing but the encoded
  // text may appear on standard output.
  const auto decrypted = RunOrvcfg({"decrypt", "-", "-"}, encrypted.out);
  ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err;
  EXPECT_EQ(decrypted.out, "<IDs/>");

  // The committed fixture decodes under its passphrase.
  const auto fixture = RunOrvcfg({"decrypt", kFixtures + "sample_document.enc", "-"});
  ASSERT_EQ(fixture.exitCode, 0) << fixture.err;
  EXPECT_EQ(fixture.out, ReadFile(kFixtures + "sample_document.xml"));
}

TEST_F(Orvcfg, FailuresExitTwoWithOneLineNamingTheFileAndKind) {
  const auto passFile = WriteFile("pass.txt", kWrongPassphrase);
  const auto wrongPass = std::vector<std::string>{"--passphrase-file", passFile};
  const auto fixture = kFixtures + "sample_document.enc";
  const auto out = Path("out.txt");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string line;  // expected standard error, up to the detail
  };
  // Building this table also writes short.enc, before a tool runs. Its four Base64 characters
  // carry 4 x 6 = 24 bits, the 3 bytes named in the message. Rows without a passphrase option use
  // the build setting, as SetUp has cleared the environment.
  const Case cases[] = {
      {"wrong passphrase",
       {"decrypt", fixture, out, wrongPass[0], wrongPass[1]},
       "orvcfg decrypt: " + fixture + ": decryption error: padding"},
      {"not Base64",
       {"decrypt", kFixtures + "sample_document.xml", out},
       "orvcfg decrypt: " + kFixtures + "sample_document.xml: format error: "},
      {"too short",
       {"decrypt", WriteFile("short.enc", "QUJD\n"), out},
       "orvcfg decrypt: " + Path("short.enc") + ": decryption error: decoded text of 3 bytes"},
      {"missing input",
       {"encrypt", Path("absent.xml"), out},
       "orvcfg encrypt: " + Path("absent.xml") + ": read error: "},
      {"missing passphrase file",
       {"encrypt", fixture, out, "--passphrase-file", Path("nope")},
       "orvcfg encrypt: " + Path("nope") + ": passphrase error: "},
      {"output folder missing",
       {"encrypt", fixture, Path("no/such/dir/out.txt")},
       "orvcfg encrypt: " + Path("no/such/dir/out.txt") + ": write error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = RunOrvcfg(c.args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind(c.line, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // A failed run must not leave an output file, not even an empty one. The rows share this path,
    // so a leftover would also fail the rows after it.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(result.err.find(kWrongPassphrase), std::string::npos);
  }
}

TEST_F(Orvcfg, BadCommandLinesExitTwoWithoutEchoingSecrets) {
  // The last two rows pass a passphrase directly, in both spellings. The tool refuses that option,
  // and a refusal that quoted the argument would print the secret.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"scramble", "a", "b"},
      {"encrypt", "only-in"},
      {"decrypt", "a", "b", "--passphrase-file"},
      {"decrypt", "a", "b", "--passphrase", "TopSecretValue1!"},
      {"decrypt", "a", "b", "--passphrase=TopSecretValue1!"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto result = RunOrvcfg(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("usage:"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("TopSecretValue1!"), std::string::npos) << result.err;
    // The path is relative to the working directory, where a decrypt that wrongly went ahead would
    // have put its output.
    EXPECT_FALSE(fs::exists("b"));
  }
}

TEST(OrvcfgBuild, EncryptsShippedFilesAtBuildTime) {
  const auto encoded =
      ReadFile(std::string(ROBOCITY_BINARY_DIR) + "/tests/tools/fixtures/sample_document.xml.enc");
  // ReadFile returns an empty string for a missing file, so this catches a build step that has not
  // run before the decryption is tried.
  ASSERT_FALSE(encoded.empty());
  EXPECT_EQ(StringCipher::Decrypt(encoded, services::BuildCipherPassphrase()),
            ReadFile(kFixtures + "sample_document.xml"));
}

}  // namespace
