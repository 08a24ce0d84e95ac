/*
 * Runs the configuration download end to end against a real config server on loopback. Each test
 * first parses the encrypted UserDetails.xml, which leaves Kestronelocal::xmltype at AGlobal;
 * Download then fetches the document of the current stage through setConfig, and Receiver passes
 * the outcome to KestrovaAds::init. The result shows in two shared values, the stage in xmltype
 * and the counter isadIDS_loadcounter, so the tests read them after a download.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "adsdk/kestrova_ads.hpp"
#include "adsdk/network_handler.hpp"
#include "adsdk/orv_network_handler_delegate.hpp"
#include "engine/core/game_object.hpp"
#include "engine/io/web_request.hpp"
#include "sample_configuration.hpp"
#include "startup/kestronelocal.hpp"
#include "startup/local_content.hpp"
#include "startup/loopback_config_server.hpp"
#include "startup_fixture.hpp"

namespace {

using OrvAdSdk::KestrovaAds;

const std::filesystem::path kServerProgram = std::filesystem::path(ROBOCITY_BINARY_DIR) / "tools" /
                                             "orv-config-server" / "orv-config-server";

// Hands each download's outcome to the configuration the way the splash does.
class Receiver : public OrvAdSdk::ORVNetworkHandlerDelegate {
 public:
  // A failure reaches init as nullopt, not as an empty document; the error text is dropped.
  void NetworkCallFailure(std::string) override { KestrovaAds::init(std::nullopt); }
  void NetworkCallSuccess(std::string data) override { KestrovaAds::init(std::move(data)); }
};

class SampleDownload : public startuptest::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    std::filesystem::create_directories(scratch / "served");
    // Port 0 lets the system choose a free port, so the links can be routed only after Start, when
    // Port() knows the number.
    server.Start(kServerProgram, scratch / "served", 0);
    LoopbackConfigServer::RouteSampleLinksTo(server.Port());
    sample = startuptest::SampleConfiguration::Make(scratch);
    // Must follow the base SetUp, which points the streaming assets at the build's own shipped
    // folder and would otherwise win.
    UseShippedFolder(sample.shipped, "Robocity");
    receiver = engine::GameObject::Create("Main Camera")->AddComponent<Receiver>();
  }

  // Starts the download of the current stage and runs frames until it is delivered.
  void Download() {
    // A count left from an earlier download would end the wait below at once.
    KestrovaAds::state.isadIDS_loadcounter = 0;
    const XML before = Kestronelocal::xmltype;
    KestrovaAds::setConfig(false, "com.robocity.game", "Robocity", "1",
                           std::make_shared<OrvAdSdk::NetworkHandler>(receiver), 1);
    // Either change ends the wait: an applied account document moves xmltype and leaves the
    // counter at 0, while a failed one keeps the stage and sets the counter to 1. FramesUntil
    // gives up after 60 seconds without reporting it, so callers check the stage or counter
    // themselves.
    FramesUntil([&] {
      return KestrovaAds::state.isadIDS_loadcounter != 0 || Kestronelocal::xmltype != before;
    });
  }

  LoopbackConfigServer server;
  startuptest::SampleConfiguration sample;
  Receiver* receiver = nullptr;
};

TEST_F(SampleDownload, ShippedAccountAndGlobalDocumentsApplyOverRealDownloads) {
  KestrovaAds::temp_parsingxml(
      LocalContent::ReadEncryptedFile(LocalContent::PrefixedPath("UserDetails.xml")));
  ASSERT_EQ(Kestronelocal::xmltype, XML::AGlobal);
  EXPECT_EQ(KestrovaAds::state.AUR, std::string(startuptest::kSampleBase) + "/account.xml");

  Download();
  ASSERT_EQ(Kestronelocal::xmltype, XML::Global) << "account document not applied; the run's log:\n"
                                                 << testing::PrintToString(log->Texts());
  EXPECT_EQ(KestrovaAds::state.isadIDS_loadcounter, 0);

  Download();
  EXPECT_EQ(KestrovaAds::state.isadIDS_loadcounter, 2);
  EXPECT_TRUE(log->Contains("Globalxml type complete"));
  // The streamed front() is evaluated only when the expectation fails, so it never runs on an
  // empty list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();

  // Every promotion link names an icon the server really has.
  for (const auto& link : KestrovaAds::state.arrpackages) {
    ASSERT_TRUE(link.has_value());
    auto request = engine::WebRequest::Get(*link)->Send();
    FramesUntil([&] { return request->isDone(); });
    EXPECT_EQ(request->error(), "") << *link;
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(request->text().substr(1, 3), "PNG") << *link;
  }
}

TEST_F(SampleDownload, MissingAccountDocumentEndsTheAccountStage) {
  std::filesystem::remove(sample.served / "account.xml");
  KestrovaAds::temp_parsingxml(
      LocalContent::ReadEncryptedFile(LocalContent::PrefixedPath("UserDetails.xml")));
  Download();
  EXPECT_EQ(Kestronelocal::xmltype, XML::AGlobal);
  EXPECT_EQ(KestrovaAds::state.isadIDS_loadcounter, 1);
  EXPECT_EQ(server.NextOutputLine(std::chrono::seconds(30)), "GET /account.xml 404");
}

}  // namespace
