/*
 * Checks how a JSON ad profile is parsed, looked up, merged and loaded from disk, and how bad
 * input is refused. Lookup settles each field separately, going from the defaults through network
 * and format to the unit. Refusals are ProfileError exceptions whose text names the source and the
 * place in it, so the tests search the message for those parts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sdk/ads/ad_profile.hpp"

namespace sdk::ads {
namespace {

// The name is just a label for error messages, which the refusal test looks for; no such file is
// read.
AdProfile Parse(const char* json) {
  return AdProfile::Parse(nlohmann::json::parse(json), "profile.json");
}

TEST(AdProfileTest, UnitEntriesLayOverFormatOverNetworkOverDefaults) {
  AdProfile profile = Parse(R"({
    "admob": {"latency": [1, 2], "viewer": "close",
              "interstitial": {"fill": false, "failure": "network_error", "after": 3,
                               "units": {"good": {"fill": true, "error": "unused"}}}},
    "unityads": {"supported": false}})");

  // The fill comes from the unit, failure and after from the interstitial entry, latency and
  // viewer from the network. Fill is kept as a number, so true reads back as 1.0 and false as 0.0.
  UnitBehaviour unit = profile.Lookup(Network::AdMob, Format::Interstitial, "good");
  EXPECT_EQ(unit.fill, 1.0);
  EXPECT_EQ(unit.failure, LoadFailure::NetworkError);
  EXPECT_EQ(unit.latencyMin, 1.0);
  EXPECT_EQ(unit.latencyMax, 2.0);
  EXPECT_EQ(unit.viewer, ViewerAction::Close);
  EXPECT_EQ(unit.after, 3.0);

  UnitBehaviour other = profile.Lookup(Network::AdMob, Format::Interstitial, "other");
  EXPECT_EQ(other.fill, 0.0);
  // "good" is listed under interstitial, so the name means nothing for a banner: fill and after
  // fall back to the defaults, while the viewer still comes from the network.
  UnitBehaviour banner = profile.Lookup(Network::AdMob, Format::Banner, "good");
  EXPECT_EQ(banner.fill, 1.0);
  EXPECT_EQ(banner.after, UnitBehaviour{}.after);
  EXPECT_EQ(banner.viewer, ViewerAction::Close);

  UnitBehaviour untouched = profile.Lookup(Network::Audience, Format::Native, "x");
  EXPECT_EQ(untouched.fill, 1.0);
  EXPECT_EQ(untouched.viewer, ViewerAction::Watch);
  EXPECT_FALSE(profile.Supported(Network::UnityAds));
  // A network whose entry does not mention "supported" counts as supported.
  EXPECT_TRUE(profile.Supported(Network::AdMob));
}

TEST(AdProfileTest, BadEntriesAreRefusedNamingTheEntry) {
  struct Row {
    const char* json;
    const char* mentions;
  };
  // Each row breaks one rule, such as an unknown name, a wrong type, a reversed or negative
  // latency, or a format nested in a unit. "supported" is refused here with true, although the
  // test above accepts false. Unit names appear quoted in the reported path.
  const Row rows[] = {
      {R"({"mopub": {}})", "unknown network \"mopub\""},
      {R"({"admob": {"video": {}}})", "admob.video"},
      {R"({"admob": {"banner": {"fill": "yes"}}})", "admob.banner.fill"},
      {R"({"admob": {"latency": [2, 1]}})", "admob.latency"},
      {R"({"admob": {"latency": -1}})", "admob.latency"},
      {R"({"audience": {"native": {"units": {"p1": {"viewer": "dance"}}}}})",
       "audience.native.units.\"p1\".viewer"},
      {R"({"audience": {"native": {"units": {"p1": {"rewarded": {}}}}}})", "\"rewarded\""},
      {R"({"admob": {"supported": true}})", "admob.supported"},
      {R"({"admob": {"interstitial": {"failure": "timeout"}}})", "unknown failure"},
      {R"([1, 2])", "object of networks"},
  };
  for (const Row& row : rows) {
    try {
      (void)Parse(row.json);
      // Records the failure without leaving the loop, so the remaining rows are still tried.
      ADD_FAILURE() << "accepted " << row.json;
    } catch (const ProfileError& e) {
      EXPECT_NE(std::string(e.what()).find("profile.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(row.mentions), std::string::npos) << e.what();
    }
  }
}

TEST(AdProfileTest, AFileThatIsNotJsonIsRefusedByName) {
  auto path = std::filesystem::temp_directory_path() / "robocity_bad_ad_profile.json";
  // A syntax error, and a number too large for a double: named by line and column.
  const std::pair<const char*, const char*> rows[] = {
      {"{\"admob\":\n  {\"fill\": tru}}", ":2:15: syntax error"},
      {"{\"admob\": {\"fill\": 1e309}}", ":1:20: number overflow"},
  };
  for (const auto& [text, message] : rows) {
    SCOPED_TRACE(text);
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(path) << text;
    try {
      (void)AdProfile::Load(path.string());
      ADD_FAILURE() << "accepted a broken file";
    } catch (const ProfileError& e) {
      EXPECT_NE(std::string(e.what()).find(path.string() + message), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove(path);
  // A missing file raises the same exception type as a broken one.
  EXPECT_THROW((void)AdProfile::Load(path.string()), ProfileError);
}

TEST(AdProfileTest, AMergeWithABadEntryChangesNothing) {
  AdProfile profile = Parse(R"({"admob": {"fill": false}})");
  // The fill entry is valid and only the latency is bad. Fill must still read 0.0 afterwards,
  // which shows that no part of a refused merge is kept.
  EXPECT_THROW(profile.Merge(nlohmann::json::parse(R"({"admob": {"fill": true, "latency": "x"}})"),
                             "step 3"),
               ProfileError);
  EXPECT_EQ(profile.Lookup(Network::AdMob, Format::Banner, "u").fill, 0.0);
  // A good merge adds to what is there: banners now fill, while interstitials keep the network's
  // false.
  profile.Merge(nlohmann::json::parse(R"({"admob": {"banner": {"fill": true}}})"), "step 4");
  EXPECT_EQ(profile.Lookup(Network::AdMob, Format::Banner, "u").fill, 1.0);
  EXPECT_EQ(profile.Lookup(Network::AdMob, Format::Interstitial, "u").fill, 0.0);
}

}  // namespace
}  // namespace sdk::ads
