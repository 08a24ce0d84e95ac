// The loader's answers as a session recording keeps them and a replay feeds them back: an
// observer sees every http(s) answer as its request gets it, and fed answers reach their
// requests in their frames without the network.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/io/http_loader.hpp"
#include "engine/io/web_request.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/engine/loopback_http_server.hpp"

namespace {

using namespace std::chrono_literals;
using engine::HttpAnswer;
using engine::HttpLoader;
using engine::WebRequest;

class HttpAnswers : public enginetest::EngineTest {
 protected:
  void TearDown() override {
    HttpLoader::SetAnswerObserver(nullptr);
    EngineTest::TearDown();
  }
};

TEST_F(HttpAnswers, TheObserverSeesEachNetworkAnswerAsItsRequestGetsItAndNoFileRead) {
  enginetest::LoopbackHttpServer server([](httplib::Server& s, const auto&) {
    s.Get("/picture", [](const auto&, auto& res) {
      res.set_content(std::string("\x89PNG\0\xff", 6), "image/png");
    });
    s.Get("/missing", [](const auto&, auto& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
  });
  std::vector<HttpAnswer> seen;
  HttpLoader::SetAnswerObserver([&](const HttpAnswer& answer) { seen.push_back(answer); });
  auto picture = WebRequest::Get(server.Url("/picture"))->Send();
  auto missing = WebRequest::Get(server.Url("/missing"))->Send();
  auto file = WebRequest::Get("/nonexistent/robocity/answer.txt")->Send();
  for (int i = 0; i < 200 && !(picture->isDone() && missing->isDone()); ++i) {
    engine::Engine::Step();
    HttpLoader::Step(20ms);
  }
  ASSERT_TRUE(picture->isDone() && missing->isDone() && file->isDone());
  ASSERT_EQ(seen.size(), 2u);
  for (const HttpAnswer& answer : seen) {
    const auto& request = answer.url == picture->url() ? picture : missing;
    SCOPED_TRACE(answer.url);
    EXPECT_EQ(answer.body, request->text());
    EXPECT_EQ(answer.responseCode, request->responseCode());
    EXPECT_EQ(answer.error, request->error());
    EXPECT_GE(answer.frame, 1);
    EXPECT_LE(answer.frame, engine::Time::frameCount());
  }
  EXPECT_EQ(missing->error(), "GET " + missing->url() + " failed: HTTP 404");
}

TEST_F(HttpAnswers, FedAnswersReachTheirRequestsInTheirFramesAndNothingGoesToTheNetwork) {
  // Nothing listens on this port: a request that went out would fail, not get these bodies.
  const std::string config = "http://127.0.0.1:9/config";
  const std::string icon = "http://127.0.0.1:9/icon.png";
  const std::string late = "http://127.0.0.1:9/late";
  const std::string binary("\x89PNG\0\xff\x01", 7);
  HttpLoader::FeedAnswers({
      {2, config, 200, "first", ""},
      {2, icon, 404, "not here", "GET " + icon + " failed: HTTP 404"},
      {4, config, 200, "second", ""},
      {5, late, 200, binary, ""},
  });
  ASSERT_TRUE(HttpLoader::feeding());
  auto first = WebRequest::Get(config)->Send();
  auto again = WebRequest::Get(config)->Send();  // the same URL: the answers go in order
  auto picture = WebRequest::Get(icon)->Send();
  auto unanswered = WebRequest::Get("http://127.0.0.1:9/never")->Send();
  auto file = WebRequest::Get("/nonexistent/robocity/answer.txt")->Send();

  Frames(1);
  EXPECT_TRUE(file->isDone()) << "files are read as ever";
  EXPECT_FALSE(first->isDone());
  EXPECT_FALSE(picture->isDone());
  Frames(1);
  ASSERT_TRUE(first->isDone());
  EXPECT_EQ(first->text(), "first");
  EXPECT_EQ(first->responseCode(), 200);
  EXPECT_EQ(first->error(), "");
  ASSERT_TRUE(picture->isDone());
  EXPECT_EQ(picture->responseCode(), 404);
  EXPECT_EQ(picture->text(), "not here");
  EXPECT_EQ(picture->error(), "GET " + icon + " failed: HTTP 404");
  EXPECT_FALSE(again->isDone());
  Frames(1);
  EXPECT_FALSE(again->isDone());
  Frames(1);
  ASSERT_TRUE(again->isDone());
  EXPECT_EQ(again->text(), "second");

  // Sent after its answer's frame: it gets the answer in the first frame it is waiting.
  Frames(2);
  auto later = WebRequest::Get(late)->Send();
  EXPECT_FALSE(later->isDone());
  Frames(1);
  ASSERT_TRUE(later->isDone());
  EXPECT_EQ(later->text(), binary);

  // No answer left for it: it stays in flight, as a request the recording never saw answered.
  Frames(10);
  EXPECT_FALSE(unanswered->isDone());
  EXPECT_EQ(HttpLoader::InFlight(), 1);

  // A reset goes back to the network.
  HttpLoader::ResetClassState();
  EXPECT_FALSE(HttpLoader::feeding());
}

}  // namespace
