// SampleConfiguration: the sample build's shipped and served folders, copied into a scratch
// folder (the documents written again from their plain sources and encrypted), for a test's own
// server. Their links keep naming the sample's address (kSampleBase); the game is routed to the
// test's server (the `config_server` step does it, as does --config-server-port), so downloads
// run for real in parallel tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "adsdk/string_cipher.hpp"
#include "services/a_game_utils.hpp"
#include "tests/startup/sample_files.hpp"

namespace startuptest {

inline const fs::path kServed = fs::path(ROBOCITY_BINARY_DIR) / "assets" / "orv-config-server";
inline constexpr const char* kSampleBase = "http://127.0.0.1:18480";

struct SampleConfiguration {
  fs::path shipped;
  fs::path served;

  static void WriteEncrypted(const fs::path& file, const std::string& plain) {
    std::ofstream(file, std::ios::binary)
        << EncryptStringSample::StringCipher::Encrypt(plain, AGameUtils::state.Cipher_Passwords);
  }

  // The sample's full-screen pacing attributes taken out: a document without pacing, for the runs
  // that look at every ad the screens ask for.
  static std::string WithoutPacing(std::string text) {
    for (const char* attribute :
         {"AD_FullScreenInterval", "AD_FullScreenFirstDelay", "AD_FullScreenSessionCap"}) {
      const std::string name = std::string(" ") + attribute + "=\"";
      for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) {
        text.erase(at, text.find('"', at + name.size()) + 1 - at);
      }
    }
    return text;
  }

  // With `paced` false the documents leave out the sample's pacing.
  static SampleConfiguration Make(const fs::path& scratch, bool paced = false) {
    SampleConfiguration sample{scratch / "StreamingAssets", scratch / "served"};
    fs::create_directories(sample.shipped);
    fs::copy(kShipped, sample.shipped, fs::copy_options::overwrite_existing);
    fs::copy(kServed, sample.served,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const auto pacing = [paced](std::string text) {
      return paced ? text : WithoutPacing(std::move(text));
    };
    WriteEncrypted(sample.shipped / "RobocityUserDetails.xml",
                   pacing(ReadFile(kSources / "shipped" / "UserDetails.xml")));
    for (const char* document : {"account.xml", "global.xml"}) {
      WriteEncrypted(sample.served / document,
                     pacing(ReadFile(kSources / "config-server" / document)));
    }
    return sample;
  }
};

}  // namespace startuptest
