// SampleConfiguration: the sample build's shipped and served folders, copied into a scratch
// folder with every link to the sample server's fixed port moved to the port a test's own
// server listens on (and the documents encrypted again), so downloads run for real in parallel
// tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "adsdk/string_cipher.hpp"
#include "services/a_game_utils.hpp"
#include "tests/startup/sample_files.hpp"

namespace startuptest {

inline const fs::path kServed = fs::path(ROBOCITY_BINARY_DIR) / "assets" / "orv-config-server";
inline constexpr const char* kSampleHost = "127.0.0.1:18480";

struct SampleConfiguration {
  fs::path shipped;
  fs::path served;

  static std::string MovePort(std::string text, int port) {
    const std::string from = kSampleHost;
    const std::string to = "127.0.0.1:" + std::to_string(port);
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
    return text;
  }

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
  static SampleConfiguration Make(const fs::path& scratch, int port, bool paced = false) {
    SampleConfiguration sample{scratch / "StreamingAssets", scratch / "served"};
    fs::create_directories(sample.shipped);
    fs::copy(kShipped, sample.shipped, fs::copy_options::overwrite_existing);
    fs::copy(kServed, sample.served,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const auto pacing = [paced](std::string text) {
      return paced ? text : WithoutPacing(std::move(text));
    };
    WriteEncrypted(sample.shipped / "RobocityUserDetails.xml",
                   pacing(MovePort(ReadFile(kSources / "shipped" / "UserDetails.xml"), port)));
    for (const char* document : {"account.xml", "global.xml"}) {
      WriteEncrypted(sample.served / document,
                     pacing(MovePort(ReadFile(kSources / "config-server" / document), port)));
    }
    return sample;
  }
};

}  // namespace startuptest
