// Configuration downloads against a loopback HTTP server: the document reaches the splash's
// callbacks and the reader, errors and placeholder pages become failures, no connection sends
// nothing, and a second account document is refused.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "adsdk/ad_step_guard.hpp"
#include "adsdk/network_handler.hpp"
#include "adsdk/string_cipher.hpp"
#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/io/http_loader.hpp"
#include "tests/adsdk/config_fixture.hpp"

namespace adsdk_test {
namespace {

using K = OrvAdSdk::KestrovaAds;
using OrvAdSdk::NetworkHandler;

// The splash's side of a download: hands the outcome to the reader, as the controller does.
class TestSplash : public OrvAdSdk::ORVNetworkHandlerDelegate {
 public:
  // Passing no document still counts as a load: the failure tests see isadIDS_loadcounter reach 1
  // while xmltype stays where it was.
  void NetworkCallFailure(std::string errorMsg) override {
    failures.push_back(errorMsg);
    K::init(std::nullopt);
  }
  // The document is recorded before the reader runs, so RunUntilOutcome notices the outcome
  // whatever the reader then makes of it.
  void NetworkCallSuccess(std::string data) override {
    successes.push_back(data);
    adsdk::GuardAdStep("NetworkCallSuccess", [&] { K::init(data); });
  }
  std::vector<std::string> failures;
  std::vector<std::string> successes;
};

// Runs a real HTTP server on its own thread while the test thread steps engine frames. hits_ is
// atomic because request handlers raise it away from the test thread. splash_ and panel_ are plain
// pointers to objects the engine created, so they are not deleted here.
class DownloadTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    // The capture group is the document's name: "/account.xml" looks up "account" in documents_,
    // and a name with no entry answers 404. "Connection: close" keeps a client from holding the
    // connection open between requests.
    server_.Get(R"(/(\w+)\.xml)", [this](const httplib::Request& req, httplib::Response& res) {
      // Counted before the lookup, so a request that ends in 404 is a hit too.
      ++hits_;
      res.set_header("Connection", "close");
      const auto it = documents_.find(req.matches[1]);
      if (it == documents_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "text/plain");
    });
    // Binding comes before the thread starts, so port_ is known for Url() and the thread has only
    // to listen.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the server runs would leave it listening for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto* object = engine::GameObject::Create("Main Camera");
    panel_ = engine::GameObject::Create("panelhomead");
    splash_ = object->AddComponent<TestSplash>();
  }
  void TearDown() override {
    // Nothing in flight any more once the server stops.
    engine::ResetAllClassState();
    server_.stop();
    // listen_after_bind returns only once the server is stopped, so stop() has to come before this
    // join. Destroying the thread unjoined would terminate the process.
    thread_.join();
    ConfigTest::TearDown();
  }

  std::string Url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + name + ".xml";
  }
  // Files the text under name, encrypted with the passphrase in AGameUtils unless encrypt is
  // false. A second call with the same name replaces the document, which is how a test changes
  // what the next download receives.
  void Serve(const std::string& name, const std::string& plain, bool encrypt = true) {
    documents_[name] = encrypt ? EncryptStringSample::StringCipher::Encrypt(
                                     plain, AGameUtils::state.Cipher_Passwords)
                               : plain;
  }
  // What the splash does at the start of a download stage.
  std::shared_ptr<NetworkHandler> StartDownload(bool debug = true) {
    auto handler =
        std::make_shared<NetworkHandler>(engine::Ref<OrvAdSdk::ORVNetworkHandlerDelegate>(splash_));
    // Offline, the splash hides its home-ad panel.
    K::setConfig(debug, "com.robocity.game", "Robocity", "1", handler,
                 K::state.ScreenOrientation_Landscape, [this] { panel_->SetActive(false); });
    // Returned so that a test can look at url, package and networkDelegate. Tests that drop the
    // handler at once still get their outcome.
    return handler;
  }
  // Runs frames until the splash has heard of the outcome (or a generous bound passes).
  void RunUntilOutcome() {
    // Outcomes from earlier downloads stay in both lists, so the wait is for the total to grow
    // rather than for a list to be non-empty.
    const std::size_t before = splash_->failures.size() + splash_->successes.size();
    for (int frame = 0; frame < 600; ++frame) {
      engine::Engine::Step();
      if (splash_->failures.size() + splash_->successes.size() > before) return;
    }
    // FAIL leaves only this function. The calling test carries on, so its own size checks must
    // still catch a missing outcome.
    FAIL() << "no outcome";
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::map<std::string, std::string> documents_;
  std::atomic<int> hits_ = 0;
  TestSplash* splash_ = nullptr;
  engine::GameObject* panel_ = nullptr;
};

TEST_F(DownloadTest, AccountAndGlobalDocumentsDownloadAndApply) {
  // The local document supplies the links for both later stages: AUR is where the account download
  // goes and UR where the global one goes.
  ApplyAt(XML::Local,
          Document({With(RequiredElement(), {{"AUR", Url("account")}, {"UR", Url("global")}})}));
  Serve("account", Document({AccountElement()}));
  Serve("global", Document({With(RequiredElement(), {{"AdmobBanner", "from-global"}})}));

  auto handler = StartDownload();
  EXPECT_EQ(handler->url, Url("account"));
  EXPECT_EQ(handler->package, "com.robocity.game");
  EXPECT_EQ(K::state.packageName, "com.robocity.game");
  EXPECT_EQ(OrvAdSdk::AdIDs::state.AppName, "Robocity");
  EXPECT_EQ(OrvAdSdk::AdIDs::state.AppBundleID, "1");
  EXPECT_TRUE(log->Contains("ORV SDK::Version 3.4 Updated on 30/9/2015"));
  EXPECT_TRUE(log->Contains("URL is: " + Url("account")));
  RunUntilOutcome();
  ASSERT_EQ(splash_->successes.size(), 1u);
  EXPECT_TRUE(log->ContainsPart("WWW Ok!: "));
  EXPECT_FALSE(handler->networkDelegate.WasSet()) << "a handler serves one request";
  // Applying the account document moves the stage on, which is why the same StartDownload call
  // below takes the other link.
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::Global);
  EXPECT_EQ(K::state.PackageA, PackageLink('A'));

  handler = StartDownload(false);
  EXPECT_EQ(handler->url, Url("global"));
  RunUntilOutcome();
  EXPECT_EQ(K::state.isadIDS_loadcounter, 2);
  EXPECT_EQ(OrvAdSdk::AdIDs::state.AdmobBannerID, "from-global");
  EXPECT_EQ(hits_, 2);
  // The whole served body is searched for, not just the prefix, because the account download
  // already logged a "WWW Ok!: " line while debug was on.
  EXPECT_FALSE(log->ContainsPart("WWW Ok!: " + documents_["global"])) << "SDK lines are off";
}

TEST_F(DownloadTest, ErrorsAndPlaceholderPagesAreFailures) {
  struct Case {
    const char* name;
    std::string body;  // nothing served when empty
    std::string failure;
    const char* line;
  };
  const Case cases[] = {
      {"missing", "", "", "WWW Error: "},
      {"placeholder", "<html><div class=\"site-info\">Parked</div></html>", "No Ad File Found",
       "URL is: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same counter, stage and link, so the checks below describe that
    // download alone.
    K::state.isadIDS_loadcounter = 0;
    OrvAdSdk::KestrovaAds::state.xmltype = XML::AGlobal;
    K::state.AUR = Url(c.name);
    // Stored as it stands, without Serve's encryption. The page is answered with status 200, so
    // the failure has to come from its content and not from the HTTP status.
    if (!c.body.empty()) documents_[c.name] = c.body;
    log->Clear();
    StartDownload();
    RunUntilOutcome();
    ASSERT_EQ(splash_->failures.size(), 1u);
    // An empty failure text marks the case whose message is matched in part, by its status code.
    if (c.failure.empty()) {
      EXPECT_NE(splash_->failures[0].find("HTTP 404"), std::string::npos) << splash_->failures[0];
    } else {
      EXPECT_EQ(splash_->failures[0], c.failure);
    }
    EXPECT_TRUE(log->ContainsPart(c.line));
    EXPECT_EQ(K::state.isadIDS_loadcounter, 1);
    EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::AGlobal);
    // Emptied so that the check for exactly one failure holds again in the next round.
    splash_->failures.clear();
  }
  // Nothing listening: a transport error, also a failure.
  K::state.AUR = "http://127.0.0.1:1/account.xml";
  StartDownload();
  RunUntilOutcome();
  ASSERT_EQ(splash_->failures.size(), 1u);
  EXPECT_NE(splash_->failures[0].find("connection refused"), std::string::npos);
}

TEST_F(DownloadTest, NoConnectionSendsNothingAndLaterDocumentsAreIgnored) {
  OrvAdSdk::KestrovaAds::state.xmltype = XML::AGlobal;
  K::state.AUR = Url("account");
  Serve("account", Document({AccountElement()}));
  // Set before StartDownload, because setConfig itself reacts to the missing connection: the halt,
  // the count and the hidden panel are checked before a frame has run.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  auto handler = StartDownload();
  EXPECT_TRUE(K::state.HaltEverything);
  EXPECT_EQ(K::state.isadIDS_loadcounter, 1);
  EXPECT_FALSE(panel_->activeSelf());
  EXPECT_TRUE(log->Contains("ORV SDK::Internet not Available. Dont Expect any ads."));
  EXPECT_EQ(handler->url, "") << "no link taken, no request";
  // Thirty frames give a request that was wrongly queued the chance to reach the server.
  for (int frame = 0; frame < 30; ++frame) engine::Engine::Step();
  EXPECT_EQ(hits_, 0);
  EXPECT_EQ(engine::HttpLoader::InFlight(), 0);

  // A valid document handed over after the halt changes nothing: the counter stays at 1 and
  // PackageA stays unset.
  K::init(EncryptStringSample::StringCipher::Encrypt(Document({AccountElement()}),
                                                     AGameUtils::state.Cipher_Passwords));
  EXPECT_EQ(K::state.isadIDS_loadcounter, 1);
  EXPECT_FALSE(K::state.PackageA.has_value());

  // Sending without a connection (the handler's own test) logs and sends nothing either.
  OrvAdSdk::NetworkHandler direct{engine::Ref<OrvAdSdk::ORVNetworkHandlerDelegate>(splash_)};
  direct.url = Url("account");
  // Package is what sends the request, so url has to be filled in first.
  direct.Package("com.robocity.game");
  EXPECT_TRUE(log->Contains("Internet Not Available..."));
  engine::Engine::Step();
  EXPECT_EQ(hits_, 0);
}

TEST_F(DownloadTest, SecondAccountDocumentIsRefused) {
  OrvAdSdk::KestrovaAds::state.xmltype = XML::AGlobal;
  K::state.AUR = Url("account");
  // The first account document is accepted but stops (no back-fill switch), so the stage stays.
  Serve("account", Document({Without(AccountElement(), {"BackFillEnabled"})}));
  StartDownload();
  RunUntilOutcome();
  EXPECT_TRUE(log->Contains("Ads Not Initialized"));
  // Already true although the document stopped short, and the complete document that follows is
  // refused as "Data Already Set...".
  EXPECT_TRUE(K::state.isDataRead);
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::AGlobal);

  Serve("account", Document({AccountElement()}));
  StartDownload();
  RunUntilOutcome();
  EXPECT_TRUE(log->Contains("Data Already Set..."));
  EXPECT_FALSE(K::state.PackageA.has_value());
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::AGlobal);
}

TEST_F(DownloadTest, DownloadEndsWithItsDelegate) {
  OrvAdSdk::KestrovaAds::state.xmltype = XML::AGlobal;
  K::state.AUR = Url("account");
  Serve("account", Document({AccountElement()}));
  StartDownload();
  engine::Object::DestroyImmediate(splash_->gameObject());
  // A fixed number of frames replaces RunUntilOutcome, which would read the lists of the splash
  // that has just been destroyed.
  for (int frame = 0; frame < 30; ++frame) engine::Engine::Step();
  EXPECT_EQ(K::state.isadIDS_loadcounter, 0) << "nobody hears of the outcome";
  EXPECT_FALSE(K::state.PackageA.has_value());
}

}  // namespace
}  // namespace adsdk_test
