// Routines waiting for real downloads: a loopback server, the HTTP loader stepped by the frame
// loop's hooks, and the routine resuming in the routine phase of the frame that completed it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/game_object.hpp"
#include "engine/io/http_loader.hpp"
#include "engine/io/web_request.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/engine/loopback_http_server.hpp"

namespace {

using namespace std::chrono_literals;
using engine::Time;
using enginetest::Entries;
using enginetest::Note;

// /doc answers at once, while /slow goes through Stall with the released flag, so a test can act
// while its request is still unanswered.
class DocumentServer : public enginetest::LoopbackHttpServer {
 public:
  DocumentServer()
      : LoopbackHttpServer([](httplib::Server& server, const std::atomic<bool>& released) {
          server.Get("/doc",
                     [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
          server.Get("/slow", [&released](const auto&, auto& res) { Stall(released, res); });
        }) {}
};

// Takes two frame numbers for one download: Update keeps the first frame in which it sees the
// request done, and Fetch notes the frame in which it resumes.
class Fetcher : public engine::Behaviour {
 public:
  void Update() override {
    // 0 means not seen yet, so later frames do not overwrite the first one.
    if (pending && pending->isDone() && doneSeenInFrame == 0) doneSeenInFrame = Time::frameCount();
  }
  // url is taken by value so that the coroutine keeps its own copy; the caller passes a temporary.
  engine::Routine Fetch(std::string url) {
    pending = engine::WebRequest::Get(std::move(url))->Send();
    co_await pending;
    Note("fetched " + pending->text() + " @" + std::to_string(Time::frameCount()));
  }

  std::shared_ptr<engine::WebRequest> pending;
  std::int64_t doneSeenInFrame = 0;
};

class RoutineDownloads : public enginetest::EngineTest {
 protected:
};

TEST_F(RoutineDownloads, ARoutineResumesInTheFrameThatSawTheDownloadDone) {
  DocumentServer server;
  auto* f = engine::GameObject::Create("Fetcher")->AddComponent<Fetcher>();
  f->StartCoroutine(f->Fetch(server.Url("/doc")));
  // The bound turns a download that never finishes into a failed assertion with the request's
  // error, not a hang.
  for (int i = 0; i < 300 && Entries("fetched").empty(); ++i) engine::Engine::Step();

  ASSERT_EQ(Entries("fetched").size(), 1u) << f->pending->error();
  EXPECT_EQ(Entries("fetched")[0], "fetched hello @" + std::to_string(f->doneSeenInFrame));
}

TEST_F(RoutineDownloads, DeactivationStopsTheWaitingRoutine) {
  DocumentServer server;
  auto* f = engine::GameObject::Create("Fetcher")->AddComponent<Fetcher>();
  engine::Coroutine c = f->StartCoroutine(f->Fetch(server.Url("/slow")));
  engine::Engine::Step();
  f->gameObject()->SetActive(false);
  // Checked with no step in between: deactivation stops the routine at once.
  EXPECT_FALSE(c.IsRunning());
  for (int i = 0; i < 20; ++i) engine::Engine::Step();
  EXPECT_TRUE(Entries("fetched").empty());
}

}  // namespace
