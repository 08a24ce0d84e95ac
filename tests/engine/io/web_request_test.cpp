/*
 * Runs web requests against loopback servers and local files and checks how each one ends: status,
 * body, error text and whether its callback ran. Send only starts a request; transfers move inside
 * HttpLoader::Step, which the tests call directly, through Drive, or through the frame hooks, in
 * bounded loops. The loader's settings and its requests in flight are shared by the whole process,
 * so each test or its fixture resets them at the end. Requests can also end without a delivery, by
 * a lost owner, a dropped reference or Abort, and the later tests tell these endings apart.
 */
#include "engine/io/web_request.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/class_state.hpp"
#include "engine/core/frame_hooks.hpp"
#include "engine/io/http_loader.hpp"
#include "engine/platform/log.hpp"
#include "tests/engine/loopback_http_server.hpp"

namespace {

using namespace std::chrono_literals;
using engine::HttpLoader;
using engine::WebRequest;

// The fixtures set this as the loader's body limit and the routes size their bodies by it. The
// expected error texts spell out 1024, so they have to change along with it.
constexpr std::size_t kLimit = 1024;

// A real HTTP server on a free loopback port, with the routes the cases below ask for.
class LoopbackServer : public enginetest::LoopbackHttpServer {
 public:
  LoopbackServer() : LoopbackHttpServer(Routes) {}

 private:
  static void Routes(httplib::Server& server, const std::atomic<bool>& released) {
    server.Get("/text",
               [](const auto&, auto& res) { res.set_content("hello robocity", "text/plain"); });
    server.Get("/bytes", [](const auto&, auto& res) {
      // The length is given because the body holds a null byte, where a plain C string would end.
      res.set_content(std::string("\x89PNG\0\xff\x01", 7), "image/png");
    });
    server.Get("/missing", [](const auto&, auto& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server.Get("/broken", [](const auto&, auto& res) { res.status = 500; });
    // /hop/n redirects n times before it answers: /hop/2 leads to /hop/1, then to /hop/0. So
    // /hop/5 takes exactly five redirects and /hop/6 asks for a sixth.
    server.Get(R"(/hop/(\d+))", [](const auto& req, auto& res) {
      int left = std::stoi(req.matches[1]);
      if (left == 0) {
        res.set_content("arrived", "text/plain");
      } else {
        res.set_redirect("/hop/" + std::to_string(left - 1));
      }
    });
    // Leads from the network to a local file, which the client is expected to refuse.
    server.Get("/to-file",
               [](const auto&, auto& res) { res.set_redirect("file:///etc/hostname"); });
    server.Get("/exact", [](const auto&, auto& res) {
      res.set_content(std::string(kLimit, 'x'), "text/plain");
    });
    server.Get("/big", [](const auto&, auto& res) {
      // Not a compressible type, so the announced Content-Length is over the limit.
      res.set_content(std::string(kLimit + 1, 'x'), "application/octet-stream");
    });
    // A chunked answer announces no length, so the limit can only be noticed while the body
    // arrives. The provider is called again with the offset reached so far: six pieces of 512
    // bytes, then done at 3072.
    server.Get("/big-chunked", [](const auto&, auto& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 3 * kLimit) {
          sink.done();
        } else {
          std::string piece(kLimit / 2, 'y');
          sink.write(piece.data(), piece.size());
        }
        return true;
      });
    });
    server.Get("/stall", [&released](const auto&, auto& res) {
      enginetest::LoopbackHttpServer::Stall(released, res);
    });
  }
};

// A loopback port that is bound but not listening, so connecting to it is refused.
class ClosedPort {
 public:
  // Port 0 in the zeroed address lets the system pick a free port, and getsockname reads back
  // which one. The socket stays open for the object's lifetime, so no other process can take the
  // port and start listening on it.
  ClosedPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~ClosedPort() { close(fd_); }
  [[nodiscard]] int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

// Steps the loader until the request is done, for at most a few seconds of real time.
void Drive(const WebRequest& request) {
  // Running out of steps is not reported here, so callers check isDone or the result afterwards.
  for (int i = 0; i < 400 && !request.isDone(); ++i) HttpLoader::Step(25ms);
}

// url is the one the request was made with: for /hop/6 the error names /hop/6, not the address the
// redirects had reached.
std::string Failed(const std::string& url, const std::string& cause) {
  return "GET " + url + " failed: " + cause;
}

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::HttpSettings settings;
    settings.maxBodyBytes = kLimit;
    settings.totalTimeout = 10s;
    HttpLoader::SetSettings(settings);
  }
  // server_ is a member and is destroyed after this, so it is still running while the loader drops
  // what is left in flight.
  void TearDown() override {
    engine::ResetAllClassState();
    engine::FrameHooks::Clear();
  }
  LoopbackServer server_;
};

TEST_F(WebRequestTest, HttpOutcomes) {
  struct Case {
    std::string path;
    long code;
    std::string body;
    std::string cause;  // "" for success
  };
  // A 404 keeps its body beside the error, while a body over the limit is dropped whole and leaves
  // only the status. /exact and /big sit on the two sides of the limit: 1024 bytes pass, 1025 do
  // not. A refused redirect reports the 302 that asked for it.
  const Case cases[] = {
      {"/text", 200, "hello robocity", ""},
      {"/bytes", 200, std::string("\x89PNG\0\xff\x01", 7), ""},
      {"/missing", 404, "not here", "HTTP 404"},
      {"/broken", 500, "", "HTTP 500"},
      {"/hop/5", 200, "arrived", ""},
      {"/hop/6", 302, "", "more than 5 redirects"},
      {"/to-file", 302, "", "unsupported protocol"},
      {"/exact", 200, std::string(kLimit, 'x'), ""},
      {"/big", 200, "", "body larger than 1024 bytes"},
      {"/big-chunked", 200, "", "body larger than 1024 bytes"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.path);
    const std::string url = server_.Url(row.path);
    auto request = WebRequest::Get(url)->Send();
    Drive(*request);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->responseCode(), row.code);
    EXPECT_EQ(request->text(), row.body);
    EXPECT_EQ(request->bytes().size(), row.body.size());
    EXPECT_EQ(request->error(), row.cause.empty() ? "" : Failed(url, row.cause));
  }
  // Finished requests leave the loader by themselves, the failed ones included.
  EXPECT_EQ(HttpLoader::InFlight(), 0);
}

// A request's own limit only tightens the loader's: under it the body arrives whole, over it
// the request fails with its own figure, and a larger one leaves the loader's limit in force.
TEST_F(WebRequestTest, ARequestsOwnBodyLimitOnlyTightensTheLoaders) {
  struct Case {
    std::string path;
    std::size_t limit;
    std::string cause;
  };
  // The smaller of the two limits counts. For /big, 1025 against 1024 gives 1024, and 1000 against
  // 1024 gives 1000. /exact is allowed 10240 bytes by its own limit and passes because it just
  // fits the loader's.
  const Case cases[] = {
      {"/big", kLimit + 1, "body larger than 1024 bytes"},
      {"/big", kLimit, "body larger than 1024 bytes"},
      {"/big", kLimit - 24, "body larger than 1000 bytes"},
      {"/big-chunked", kLimit / 2, "body larger than 512 bytes"},
      {"/text", 100, ""},
      {"/exact", 10 * kLimit, ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.path + " " + std::to_string(row.limit));
    const std::string url = server_.Url(row.path);
    auto request = WebRequest::Get(url);
    // Set before Send, so the limit is in place when the transfer starts.
    request->SetMaxBodyBytes(row.limit);
    request->Send();
    Drive(*request);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), row.cause.empty() ? "" : Failed(url, row.cause));
  }
}

TEST_F(WebRequestTest, RequestsInFlightTogetherAllComplete) {
  auto slow = WebRequest::Get(server_.Url("/hop/3"))->Send();
  auto fast = WebRequest::Get(server_.Url("/text"))->Send();
  auto file = WebRequest::Get("/nonexistent/robocity/file.txt")->Send();
  // The file read counts too, since it also completes only at a step.
  EXPECT_EQ(HttpLoader::InFlight(), 3);
  // A step moves all requests in flight, not just the one being driven; the file is done below
  // without having been driven itself.
  Drive(*slow);
  Drive(*fast);
  EXPECT_EQ(slow->text(), "arrived");
  EXPECT_EQ(fast->text(), "hello robocity");
  EXPECT_TRUE(file->isDone());
  EXPECT_EQ(HttpLoader::InFlight(), 0);
}

// Uses no fixture, so it runs with the loader's current settings and has to reset the class state
// itself.
TEST(WebRequestNetwork, ConnectionRefused) {
  ClosedPort closed;
  const std::string url = "http://127.0.0.1:" + std::to_string(closed.port()) + "/x";
  auto request = WebRequest::Get(url)->Send();
  Drive(*request);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), Failed(url, "connection refused"));
  // No HTTP answer arrived, so there is no status to report.
  EXPECT_EQ(request->responseCode(), 0);
  HttpLoader::ResetClassState();
}

// A loopback port moved elsewhere: requests naming 127.0.0.1 on it connect to the server, their
// URL (and so their errors) stays as written, redirects keep the move, and nothing else moves:
// another name for the same host, another port, or the port once the settings are reset.
TEST_F(WebRequestTest, AMovedLoopbackPortConnectsElsewhereWithItsUrlAsWritten) {
  // Nothing listens on this port, so a row that succeeds can only have been led to server_.
  ClosedPort moved;
  ClosedPort other;
  const std::string port = std::to_string(moved.port());
  engine::HttpSettings settings = HttpLoader::Settings();
  // Maps the port named in a URL to the port that is really connected to.
  settings.loopbackPorts[moved.port()] = server_.port();
  HttpLoader::SetSettings(settings);
  struct Case {
    std::string url;
    std::string body;
    std::string cause;  // "" for success
  };
  // The server redirects with bare paths such as /hop/1, which resolve against the URL as written.
  // Each hop therefore names the closed port again and has to be moved again.
  const Case cases[] = {
      {"http://127.0.0.1:" + port + "/text", "hello robocity", ""},
      {"http://127.0.0.1:" + port + "/hop/2", "arrived", ""},
      {"http://127.0.0.1:" + port + "/missing", "not here", "HTTP 404"},
      {"http://localhost:" + port + "/text", "", "connection refused"},
      {"http://127.0.0.1:" + std::to_string(other.port()) + "/text", "", "connection refused"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.url);
    auto request = WebRequest::Get(row.url)->Send();
    Drive(*request);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->text(), row.body);
    EXPECT_EQ(request->error(), row.cause.empty() ? "" : Failed(row.url, row.cause));
  }
  HttpLoader::ResetClassState();
  // The URL of the first row, which succeeded above, now reaches the closed port itself.
  auto reset = WebRequest::Get(cases[0].url)->Send();
  Drive(*reset);
  EXPECT_EQ(reset->error(), Failed(cases[0].url, "connection refused"));
}

TEST_F(WebRequestTest, StalledServerTimesOutByTheTotalLimit) {
  engine::HttpSettings settings = HttpLoader::Settings();
  // Short enough for the test to wait for, and shown in the error as 0.3 s.
  settings.totalTimeout = 300ms;
  HttpLoader::SetSettings(settings);
  const std::string url = server_.Url("/stall");
  auto request = WebRequest::Get(url)->Send();
  int steps = 0;
  // 1000 steps of up to 5 ms leave far more time than the 300 ms limit, so the loop's own bound is
  // reached only if the timeout fails.
  while (!request->isDone() && steps < 1000) {
    HttpLoader::Step(5ms);
    ++steps;
  }
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), Failed(url, "timed out after 0.3 s"));
  EXPECT_GT(steps, 1);  // each step waited no longer than its bound
}

TEST(WebRequestUrls, UnusableUrlsFailWithoutNetwork) {
  // The empty URL still gets the usual error text, with two spaces where the URL would stand: "GET
  // failed: invalid URL".
  const std::pair<std::string, std::string> cases[] = {
      {"", "invalid URL"},
      {"ftp://127.0.0.1/file", "unsupported protocol"},
      {"http://", "invalid URL"},
  };
  for (const auto& [url, cause] : cases) {
    SCOPED_TRACE(url);
    auto request = WebRequest::Get(url)->Send();
    EXPECT_FALSE(request->isDone());  // completion is always seen at a step, never inside Send
    Drive(*request);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), Failed(url, cause));
  }
  HttpLoader::ResetClassState();
}

TEST(WebRequestCallbacks, ThrowingCallbackIsLoggedAndTheStepGoesOn) {
  auto capture = std::make_shared<engine::CaptureLogSink>();
  engine::Debug::SetConsole(false);
  engine::Debug::AddSink(capture);
  auto thrower = WebRequest::Get("/nonexistent/robocity/a.txt");
  thrower->SetCallback([](WebRequest&) { throw std::runtime_error("bad document"); });
  thrower->Send();
  auto next = WebRequest::Get("/nonexistent/robocity/b.txt")->Send();
  // Both count although the first callback threw: the exception ends that callback only, and the
  // second request is still delivered in the same step.
  EXPECT_EQ(HttpLoader::Step(), 2);
  EXPECT_TRUE(thrower->isDone());
  EXPECT_TRUE(next->isDone());
  EXPECT_TRUE(capture->Contains("GET /nonexistent/robocity/a.txt callback failed: bad document"));

  auto later = WebRequest::Get("/nonexistent/robocity/c.txt")->Send();
  EXPECT_EQ(HttpLoader::Step(), 1);  // the loader is not left mid-step
  engine::Debug::RemoveSink(capture);
  HttpLoader::ResetClassState();
}

class WebRequestFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID and the test's name keep runs in parallel from sharing a folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("robocity_http_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "folder");
    // 11 bytes with the null in the middle; the length keeps the part after it.
    Write("UserDetails.xml", std::string("cipher\0text", 11));
    Write("big.png", std::string(kLimit + 1, 'z'));
    engine::HttpSettings settings;
    settings.maxBodyBytes = kLimit;
    HttpLoader::SetSettings(settings);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    engine::ResetAllClassState();
  }
  void Write(const std::string& name, const std::string& content) const {
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before a request reads it.
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::filesystem::path dir_;
};

TEST_F(WebRequestFiles, FileUrlsAndPlainPaths) {
  const std::string path = (dir_ / "UserDetails.xml").string();
  const std::string content("cipher\0text", 11);
  struct Case {
    std::string url;
    std::string body;
    std::string cause;
  };
  const Case cases[] = {
      {path, content, ""},
      {"file://" + path, content, ""},
      {"file:///" + path, content, ""},  // the splash's form: "file:///" + folder + "/" + name
      {"file://localhost" + path, content, ""},
      {(dir_ / "Disclaimer.png").string(), "", "file missing"},
      {"file://" + (dir_ / "Disclaimer.png").string(), "", "file missing"},
      {(dir_ / "folder").string(), "", "not a regular file"},
      {(dir_ / "big.png").string(), "", "body larger than 1024 bytes"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.url);
    auto request = WebRequest::Get(row.url)->Send();
    Drive(*request);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->text(), row.body);
    EXPECT_EQ(request->error(), row.cause.empty() ? "" : Failed(row.url, row.cause));
    // Files have no HTTP status, so this is 0 on success as well.
    EXPECT_EQ(request->responseCode(), 0);
  }
}

TEST_F(WebRequestTest, OwnerDestroyedInFlightCancelsWithoutCallback) {
  auto owner = std::make_shared<int>(0);
  bool called = false;
  bool completed = false;
  auto request = WebRequest::Get(server_.Url("/stall"));
  request->SetOwner(owner);
  request->SetCallback([&](WebRequest&) { called = true; });
  request->OnCompleted([&] { completed = true; });
  request->Send();
  HttpLoader::Step(10ms);
  EXPECT_EQ(HttpLoader::InFlight(), 1);

  // The test still holds the request, so only the lost owner can end it. The request must not keep
  // its owner alive, or this reset would change nothing.
  owner.reset();
  HttpLoader::Step(10ms);
  EXPECT_EQ(HttpLoader::InFlight(), 0);
  EXPECT_TRUE(request->isCancelled());
  // Cancelled is not done: neither the callback nor the completion handler hears of it, so code
  // that waits for isDone alone would wait on.
  EXPECT_FALSE(request->isDone());
  EXPECT_FALSE(called);
  EXPECT_FALSE(completed);
}

TEST(WebRequestOwner, OwnerGoneBeforeDeliveryOrBeforeSendGetsNothing) {
  // Two file reads finish in the same step; the first one's callback destroys the second's owner.
  bool alive = true;
  bool called = false;
  auto killer = WebRequest::Get("/nonexistent/robocity/a.txt");
  killer->SetCallback([&](WebRequest&) { alive = false; });
  killer->Send();
  auto victim = WebRequest::Get("/nonexistent/robocity/b.txt");
  // An owner can also be a function that says whether it is still there. It is true at Send and
  // false by the time this answer is due, so it has to be asked again just before delivery.
  victim->SetOwner([&] { return alive; });
  victim->SetCallback([&](WebRequest&) { called = true; });
  victim->Send();
  // Step returns the number of requests it delivered; the cancelled one is not counted.
  EXPECT_EQ(HttpLoader::Step(), 1);
  EXPECT_TRUE(killer->isDone());
  EXPECT_FALSE(called);
  EXPECT_FALSE(victim->isDone());
  EXPECT_TRUE(victim->isCancelled());
  EXPECT_EQ(HttpLoader::InFlight(), 0);

  auto unsent = WebRequest::Get("/nonexistent/robocity/c.txt");
  // An empty weak_ptr counts as an owner already gone, so Send cancels the request and puts
  // nothing in flight.
  unsent->SetOwner(std::weak_ptr<const void>{});
  unsent->Send();
  EXPECT_EQ(HttpLoader::InFlight(), 0);
  EXPECT_TRUE(unsent->isCancelled());
  HttpLoader::ResetClassState();
}

TEST_F(WebRequestTest, DroppingTheLastReferenceCancelsTheTransfer) {
  auto request = WebRequest::Get(server_.Url("/stall"))->Send();
  HttpLoader::Step(10ms);
  EXPECT_EQ(HttpLoader::InFlight(), 1);
  request.reset();
  // Zero before any further step: the loader does not keep a request alive, so whoever wants the
  // answer must hold on to the pointer.
  EXPECT_EQ(HttpLoader::InFlight(), 0);
  EXPECT_EQ(HttpLoader::Step(10ms), 0);
}

TEST_F(WebRequestTest, AbortEndsTheRequestForWaitersButNotTheCallback) {
  const std::string url = server_.Url("/stall");
  bool called = false;
  bool completed = false;
  auto request = WebRequest::Get(url);
  request->SetCallback([&](WebRequest&) { called = true; });
  request->OnCompleted([&] { completed = true; });
  request->Send();
  HttpLoader::Step(10ms);
  request->Abort();
  // Unlike a lost owner, Abort makes the request done and runs the completion handler at once,
  // without a step.
  EXPECT_TRUE(request->isDone());
  EXPECT_TRUE(completed);
  EXPECT_EQ(request->error(), Failed(url, "aborted"));
  EXPECT_EQ(HttpLoader::InFlight(), 0);
  // One more step shows that the callback is left out for good, not merely delayed.
  HttpLoader::Step(10ms);
  EXPECT_FALSE(called);
}

// The frame loop's view: a headless frame waits for loopback transfers, a callback may start the
// next download (as the account document leads to the global one), and the hook leaves when idle.
TEST_F(WebRequestTest, HeadlessFramesFinishLoopbackChainsWithinAFewFrames) {
  engine::HttpSettings settings = HttpLoader::Settings();
  settings.headlessWait = 500ms;
  HttpLoader::SetSettings(settings);
  // Lives outside the callback because dropping the last reference would cancel the second
  // transfer.
  std::shared_ptr<WebRequest> second;
  auto first = WebRequest::Get(server_.Url("/text"));
  // Runs inside the loader's step, so this Send happens while the loader is still working through
  // its requests.
  first->SetCallback([&](WebRequest& done) {
    EXPECT_TRUE(done.error().empty());
    second = WebRequest::Get(server_.Url("/hop/2"))->Send();
  });
  first->Send();
  int frames = 0;
  // The loop allows more frames than the check below accepts, so a chain that is slightly slow is
  // reported by its frame count.
  while (!(second && second->isDone()) && frames < 6) {
    engine::FrameHooks::RunAll(true);
    ++frames;
  }
  ASSERT_TRUE(second && second->isDone());
  EXPECT_EQ(second->text(), "arrived");
  EXPECT_LE(frames, 4);
  EXPECT_EQ(HttpLoader::InFlight(), 0);
}

// A self-signed certificate for a loopback TLS server, written as PEM files.
class TestCertificate {
 public:
  TestCertificate(const std::filesystem::path& dir, const std::string& subjectAltName)
      : cert_(dir / "cert.pem"), key_(dir / "key.pem") {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, which extensions such as the
    // alternative name need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from a minute ago until an hour from now, so a clock that is read slightly apart does
    // not make it not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("robocity test"), -1, -1, 0);
    // Issuer and subject are the same name and the certificate is signed with its own key, so the
    // file can itself serve as the CA file.
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* san =
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, subjectAltName.c_str());
    X509_add_ext(cert, san, -1);
    // X509_add_ext adds a copy, so this one is still ours to free.
    X509_EXTENSION_free(san);
    // Signed last, because the signature covers the fields set above; a change after it would make
    // it invalid.
    X509_sign(cert, key, EVP_sha256());
    std::FILE* out = std::fopen(cert_.c_str(), "wb");
    PEM_write_X509(out, cert);
    std::fclose(out);
    out = std::fopen(key_.c_str(), "wb");
    // No cipher is given, so the key is written unencrypted and the server can load it without a
    // passphrase.
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  [[nodiscard]] std::string cert() const { return cert_.string(); }
  [[nodiscard]] std::string key() const { return key_.string(); }

 private:
  std::filesystem::path cert_;
  std::filesystem::path key_;
};

TEST(WebRequestTls, CertificatesAreVerified) {
  struct Case {
    std::string subjectAltName;
    bool trusted;
    std::string cause;  // "" for success
  };
  // The first two rows use the same kind of certificate and differ only in whether the client is
  // given it as a CA file. The third is given it too, but the name inside does not match
  // 127.0.0.1.
  const Case cases[] = {
      {"IP:127.0.0.1", true, ""},
      {"IP:127.0.0.1", false, "certificate not trusted"},
      {"DNS:elsewhere.test", true, "certificate not trusted"},  // trusted, but not this host
  };
  const auto dir =
      std::filesystem::temp_directory_path() / ("robocity_tls_" + std::to_string(::getpid()));
  for (const Case& row : cases) {
    SCOPED_TRACE(row.subjectAltName + (row.trusted ? " trusted" : " untrusted"));
    std::filesystem::create_directories(dir);
    TestCertificate certificate(dir, row.subjectAltName);
    httplib::SSLServer server(certificate.cert().c_str(), certificate.key().c_str());
    ASSERT_TRUE(server.is_valid());
    // Closes the connection after one answer, so no idle connection holds up stop and join.
    server.set_keep_alive_max_count(1);
    server.Get("/text", [](const auto&, auto& res) { res.set_content("secure", "text/plain"); });
    // Binding before the thread starts makes the port known here and lets the system choose a free
    // one.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    engine::HttpSettings settings;
    if (row.trusted) settings.caFile = certificate.cert();
    HttpLoader::SetSettings(settings);
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/text";
    auto request = WebRequest::Get(url)->Send();
    Drive(*request);
    // The server is stopped and its thread joined before the ASSERT below, which returns from the
    // test on failure; destroying a thread that is still joinable would end the whole process.
    server.stop();
    thread.join();
    std::filesystem::remove_all(dir);

    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), row.cause.empty() ? "" : Failed(url, row.cause));
    EXPECT_EQ(request->text(), row.cause.empty() ? "secure" : "");
  }
  HttpLoader::ResetClassState();
}

TEST_F(WebRequestTest, RequestsSentAfterTheFrameLoopClearedItsHooksStillMove) {
  auto before = WebRequest::Get(server_.Url("/text"))->Send();
  // Removes the hook that steps the loader while the first request is still in flight. The second
  // Send has to bring it back, and from then on both requests must move.
  engine::FrameHooks::Clear();
  auto after = WebRequest::Get(server_.Url("/bytes"))->Send();
  for (int frame = 0; frame < 400 && !(before->isDone() && after->isDone()); ++frame) {
    engine::FrameHooks::RunAll(true);
  }
  EXPECT_EQ(before->text(), "hello robocity");
  EXPECT_EQ(after->bytes().size(), 7u);
}

}  // namespace
