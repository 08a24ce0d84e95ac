/*
 * Checks the built configuration content against its plain sources. Encrypted files must decrypt
 * to their source byte for byte, links in the source documents must lead to files in the folder
 * the sample server hands out, and orvcfg must take the three documents through to the final
 * stage. The tests read finished build output, so the assets and the tool have to be built first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>

#include "adsdk/string_cipher.hpp"
#include "services/cipher_passphrase.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kSources = fs::path(ROBOCITY_SOURCE_DIR) / "assets";
const fs::path kShipped = fs::path(ROBOCITY_BINARY_DIR) / "assets" / "StreamingAssets";
const fs::path kServed = fs::path(ROBOCITY_BINARY_DIR) / "assets" / "orv-config-server";
// The closing slash matters: cutting this prefix off a link leaves a relative path. With a leading
// slash left over, joining it to kServed would replace the folder.
constexpr const char* kServer = "http://127.0.0.1:18480/";

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Uses the passphrase set in the build, so the files and this test must come from the same
// configuration.
std::string DecryptFile(const fs::path& file) {
  return EncryptStringSample::StringCipher::Decrypt(ReadFile(file),
                                                    services::BuildCipherPassphrase());
}

TEST(ShippedContent, EncryptedFilesDecodeToTheirPlainSources) {
  struct Row {
    fs::path built;
    fs::path source;
  };
  // One source, LoadText.txt, is shipped under two names, and both copies are checked.
  const Row rows[] = {
      {kShipped / "RobocityUserDetails.xml", kSources / "shipped" / "UserDetails.xml"},
      {kShipped / "RobocityLoadText.txt", kSources / "shipped" / "LoadText.txt"},
      {kShipped / "LoadText.txt", kSources / "shipped" / "LoadText.txt"},
      {kShipped / "RobocityUserContent.txt", kSources / "shipped" / "UserContent.txt"},
      {kServed / "account.xml", kSources / "config-server" / "account.xml"},
      {kServed / "global.xml", kSources / "config-server" / "global.xml"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.built.string());
    EXPECT_EQ(DecryptFile(row.built), ReadFile(row.source));
  }
}

// Every promotion link and document link must name something the loopback server really has.
TEST(ShippedContent, DocumentLinksPointAtFilesTheServerHolds) {
  for (const char* name :
       {"shipped/UserDetails.xml", "config-server/account.xml", "config-server/global.xml"}) {
    SCOPED_TRACE(name);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((kSources / name).c_str()));
    auto ids = document.document_element().child("IDs");
    // Without this, a document that lacks the element would give an empty attribute list.
    ASSERT_TRUE(ids);
    int links = 0;
    for (const pugi::xml_attribute& attribute : ids.attributes()) {
      const std::string value = attribute.value();
      // Identifiers, switches and other texts share the element with the links; only values that
      // begin with "http" are followed.
      if (value.rfind("http", 0) != 0) continue;
      SCOPED_TRACE(attribute.name());
      // Stops the test here, because the substr below would throw for a value shorter than the
      // prefix.
      ASSERT_EQ(value.rfind(kServer, 0), 0u);
      // The part after the prefix is looked up in the served folder: a link ending in
      // "account.xml" becomes kServed / "account.xml". A folder of that name would not count.
      EXPECT_TRUE(fs::is_regular_file(kServed / value.substr(std::string(kServer).size())));
      ++links;
    }
    // Guards against a loop that passes because it found hardly any links to check.
    EXPECT_GE(links, 3);
  }
}

// The operator's tool applies the three sample documents the way the splash does, stage by stage.
TEST(ShippedContent, SampleConfigurationAppliesThroughEveryStage) {
  const std::string command = std::string(ROBOCITY_BINARY_DIR) + "/tools/orvcfg/orvcfg apply " +
                              (kShipped / "RobocityUserDetails.xml").string() + " " +
                              (kServed / "account.xml").string() + " " +
                              (kServed / "global.xml").string();
  // Just standard output comes through the pipe. No passphrase option is given, so the tool falls
  // back on its build setting unless the environment holds one.
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[4096];
  while (std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, got);
  // The loop above has read to the end, so the tool is not cut off while writing. pclose gives the
  // wait status, and 0 means a normal end with exit code 0.
  ASSERT_EQ(pclose(pipe), 0) << output;

  const auto state = nlohmann::json::parse(output);
  EXPECT_TRUE(state["error"].is_null()) << state["error"];
  EXPECT_EQ(state["xmltype"], "Global");
  EXPECT_EQ(state["KestrovaAds"]["isadIDS_loadcounter"], 2);
  EXPECT_EQ(state["KestrovaAds"]["AUR"], std::string(kServer) + "account.xml");
  EXPECT_EQ(state["KestrovaAds"]["UR"], std::string(kServer) + "global.xml");
  EXPECT_TRUE(state["KestrovaAds"]["isBackFilledEnabled"]);
  const auto& packages = state["KestrovaAds"]["arrpackages"];
  ASSERT_EQ(packages.size(), 10u);
  for (const auto& link : packages) {
    // The type test comes first because get would throw for a slot that is still null.
    EXPECT_TRUE(link.is_string() && link.get<std::string>().rfind(kServer, 0) == 0) << link;
  }
}

}  // namespace
