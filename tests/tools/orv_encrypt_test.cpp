/*
 * Drives the orv-encrypt tool as a child process and checks its question-and-answer dialogue from
 * outside. One test goes step by step: it waits for each prompt before it writes the next answer,
 * then compares the whole output line by line and decrypts the shown text with StringCipher. The
 * other hands over its input in one piece and looks at the exit code and messages when that input
 * ends early.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "adsdk/string_cipher.hpp"
#include "tests/tools/child_process.hpp"

namespace {

using EncryptStringSample::StringCipher;

// std::getline drops each newline and adds no empty line after a final one, so "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(OrvEncrypt, DialogueShowsBothFormsAndWaitsForALastLine) {
  testtools::ChildProcess child(testtools::ToolPath("orv-encrypt"), {});
  ASSERT_TRUE(child.ReadOutputUntil("Please enter a password to use:\n"));
  child.Write("Pa55phrase-16chr\n");
  ASSERT_TRUE(child.ReadOutputUntil("Please enter a string to encrypt:\n"));
  // The answer ends in "\r\n", but the decrypted line expected below has no "\r", which Lines
  // would have kept; the tool has to drop both characters before it encrypts.
  child.Write("Grüße <IDs/>\r\n");
  ASSERT_TRUE(child.ReadOutputUntil("Press any key to exit...\n"));
  // It cannot end before it reads the last line.
  EXPECT_TRUE(child.Running());
  child.Write("\n");
  const auto result = child.Finish();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");

  const auto lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 10u) << result.out;
  // The encrypted text is not known beforehand, so entry 4 is compared with itself here and
  // checked by decryption below. The size check above keeps that index in range.
  const std::vector<std::string> fixed = {"Please enter a password to use:",
                                          "Please enter a string to encrypt:",
                                          "",
                                          "Your encrypted string is:",
                                          lines[4],
                                          "",
                                          "Your decrypted string is:",
                                          "Grüße <IDs/>",
                                          "",
                                          "Press any key to exit..."};
  EXPECT_EQ(lines, fixed);
  EXPECT_EQ(StringCipher::Decrypt(lines[4], "Pa55phrase-16chr"), "Grüße <IDs/>");
}

TEST(OrvEncrypt, InputEndingEarlyEncryptsNothing) {
  // The first input ends before the passphrase, the second before the text. Both must exit with 1
  // and never reach the result heading.
  for (const char* input : {"", "only a passphrase\n"}) {
    SCOPED_TRACE(input);
    const auto result = testtools::Run(testtools::ToolPath("orv-encrypt"), {}, input);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out.find("Your encrypted string is:"), std::string::npos);
    EXPECT_NE(result.err.find("input ended"), std::string::npos);
  }
  // Without the last line the dialogue still completes.
  const auto done = testtools::Run(testtools::ToolPath("orv-encrypt"), {}, "p\nt\n");
  EXPECT_EQ(done.exitCode, 0);
  EXPECT_NE(done.out.find("Press any key to exit..."), std::string::npos);
}

}  // namespace
