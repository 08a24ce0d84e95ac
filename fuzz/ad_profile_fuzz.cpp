// Ad profiles (--ad-profile FILE): the input is the file's text. It is read the way the game reads
// it and, when accepted, looked up for every network, ad kind and a unit; a profile may
// be refused (ProfileError), nothing else may come out of the reader, and an accepted one never
// has a latency range upside down.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/scratch_folder.hpp"
#include "sdk/ads/ad_profile.hpp"

namespace {

std::filesystem::path& File() {
  static std::filesystem::path file;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  File() = fuzzscratch::MakeFolder("profile") / "profile.json";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzscratch::WriteInput(File(), data, size);
  using sdk::ads::AdProfile;
  try {
    const AdProfile profile = AdProfile::Load(File().string());
    for (auto network :
         {sdk::ads::Network::AdMob, sdk::ads::Network::Audience, sdk::ads::Network::UnityAds}) {
      (void)profile.Supported(network);
      for (auto format : {sdk::ads::Format::Banner, sdk::ads::Format::Interstitial,
                          sdk::ads::Format::Rewarded, sdk::ads::Format::Native}) {
        const sdk::ads::UnitBehaviour unit = profile.Lookup(network, format, "unit");
        if (!(unit.latencyMin <= unit.latencyMax)) std::abort();
      }
    }
  } catch (const sdk::ads::ProfileError&) {
  }
  return 0;
}
