/*
 * Drives scene loads and unloads through whole frames and checks when each takes effect, which
 * objects survive and what is logged and traced. The scenes hold Probe objects that write their
 * ticks, routine steps and destruction to a shared journal, so a test can count entries to see who
 * is still alive. LoadNow acts at once and throws on a bad file, while the other requests are
 * carried out as frames run and report failure as an error line. Scene and frame state is shared
 * by the whole process, so tests that loop over cases reset it before each pass.
 */
#include "engine/data/scene_manager.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/data_error.hpp"
#include "engine/platform/trace.hpp"
#include "tests/engine/scene_fixture.hpp"
#include "tests/engine/scene_test_components.hpp"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::LoadSceneMode;
using engine::SceneManager;

// Uses each label both as the object's name and as its Probe's label, so GameObject::Find("go")
// and the journal entry "tick go" speak of the same object.
std::string ProbeScene(const std::vector<std::string>& labels) {
  nlohmann::json objects = nlohmann::json::array();
  for (const std::string& label : labels) {
    // The JSON library makes an object of a brace list whose items are all pairs starting with a
    // string, and an array of any other. The extra braces around the component therefore make a
    // list with one component in it.
    objects.push_back(
        {{"name", label}, {"components", {{{"type", "Probe"}, {"fields", {{"label", label}}}}}}});
  }
  return nlohmann::json{{"objects", objects}}.dump();
}

// Counts whole entries that are equal to the text, so "tick go" does not match a longer label.
std::size_t Count(const std::string& entry) {
  return std::count(Journal().begin(), Journal().end(), entry);
}

class SceneManagerTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The order fixes the build indices the tests rely on: First is 0 and Second is 1. Bad can be
    // listed without harm because its numeric label is only refused when the scene is loaded.
    UseScenes({{"First", ProbeScene({"stay", "go"})},
               {"Second", ProbeScene({"other"})},
               {"Bad", R"({"objects": [{"name": "Broken", "components": [
                   {"type": "Probe", "fields": {"label": 5}}]}]})"}});
  }
};

TEST_F(SceneManagerTest, SceneChangeDropsSceneObjectsWithTheirCallsButKeepsSurvivors) {
  SceneManager::LoadNow("First");
  Frames(1);
  // Only "stay" is taken out of the scene's lifetime; "go" remains and must end with First.
  GameObject::DontDestroyOnLoad(GameObject::Find("stay"));
  Frames(12);
  // Both must have run at least once, or the later check that they stopped would prove nothing.
  ASSERT_GT(Count("tick go"), 0u);
  ASSERT_GT(Count("routine go"), 0u);

  SceneManager::LoadScene(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "First") << "a load waits for the frame's end";
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  EXPECT_EQ(Count("destroy go"), 1u);
  EXPECT_EQ(Count("destroy stay"), 0u);
  EXPECT_EQ(GameObject::Find("go"), nullptr);
  ASSERT_NE(GameObject::Find("stay"), nullptr);

  // Taken after the change, so any entry "go" adds from here on would come from a call that
  // outlived its object.
  std::size_t goTicks = Count("tick go");
  std::size_t goSteps = Count("routine go");
  std::size_t stayTicks = Count("tick stay");
  std::size_t staySteps = Count("routine stay");
  // Thirty frames of 1/60 s are half a second, enough for "stay" to add more than three ticks and
  // steps.
  Frames(30);
  EXPECT_EQ(Count("tick go"), goTicks);
  EXPECT_EQ(Count("routine go"), goSteps);
  EXPECT_GT(Count("tick stay"), stayTicks + 3);
  EXPECT_GT(Count("routine stay"), staySteps + 3);
  EXPECT_GT(Count("tick other"), 0u);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The operation is taken by value so that the coroutine frame holds its own share while suspended;
// a reference could dangle by the time it resumes.
engine::Routine AwaitLoad(std::shared_ptr<engine::AsyncOperation> operation) {
  co_await operation;
  Note("resumed at frame " + std::to_string(engine::Time::frameCount()));
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheActiveSceneAndUnloadRemovesOnlyItsObjects) {
  SceneManager::LoadNow("First");
  std::vector<std::pair<std::string, LoadSceneMode>> loaded;
  // The handler writes to a local vector, so it has to be removed before the test returns.
  int subscription = SceneManager::AddSceneLoaded(
      [&](engine::Scene scene, LoadSceneMode mode) { loaded.emplace_back(scene.name(), mode); });
  Frames(1);

  auto operation = SceneManager::LoadSceneAsync("Second", LoadSceneMode::Additive);
  ASSERT_NE(operation, nullptr);
  // The routine runs on "stay" in First, which an additive load leaves in place.
  GameObject::Find("stay")->GetComponent<Probe>()->StartCoroutine(AwaitLoad(operation));
  EXPECT_FALSE(operation->isDone());
  Frames(1);
  EXPECT_TRUE(operation->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_NE(GameObject::Find("other"), nullptr);
  EXPECT_NE(GameObject::Find("go"), nullptr);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], std::make_pair(std::string("Second"), LoadSceneMode::Additive));
  EXPECT_TRUE(Entries("resumed").empty()) << "the waiting routine resumes in a later frame";
  Frames(1);
  // Frame 1 ran before the request and frame 2 did the load. Scene loads come after the routines
  // within a frame, so the routine first sees the finished operation in frame 3.
  EXPECT_EQ(Entries("resumed"), std::vector<std::string>{"resumed at frame 3"});

  auto unload = SceneManager::UnloadSceneAsync("Second");
  ASSERT_NE(unload, nullptr);
  Frames(1);
  EXPECT_TRUE(unload->isDone());
  EXPECT_EQ(Count("destroy other"), 1u);
  EXPECT_EQ(Count("destroy go"), 0u);
  EXPECT_EQ(GameObject::Find("other"), nullptr);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");

  SceneManager::RemoveSceneLoaded(subscription);
  // Uses LoadNow so that Second is back without running a frame.
  SceneManager::LoadNow("Second", LoadSceneMode::Additive);
  EXPECT_EQ(loaded.size(), 1u) << "an unsubscribed handler is not called";

  // Unloading the active scene hands activity to the one left; the last scene stays.
  SceneManager::UnloadSceneAsync("First");
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
  SceneManager::UnloadSceneAsync("Second");
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
  EXPECT_TRUE(log->ContainsPart("it is the last loaded scene"));
}

// Asks for loads from inside a frame, as game code does.
class Loader : public engine::Behaviour {
 public:
  bool asynchronous = false;
  std::string alsoLoad;  // a second scene change asked for in the same frame
  std::shared_ptr<engine::AsyncOperation> operation;
  void Update() override {
    // Asks once, in the last frame of the test's first Frames(2), so the result can be checked
    // right after that frame and again one frame later.
    if (engine::Time::frameCount() != 2) return;
    if (asynchronous) {
      operation = SceneManager::LoadSceneAsync("Second", LoadSceneMode::Additive);
    } else {
      SceneManager::LoadScene("Second");
    }
    // Comes after the request above in the same Update, which makes it the later of the two.
    if (!alsoLoad.empty()) SceneManager::LoadScene(alsoLoad);
  }
};

TEST_F(SceneManagerTest, LoadSceneEndsTheFrameItIsAskedInAndAsyncLoadsTheNextOne) {
  for (bool asynchronous : {false, true}) {
    SCOPED_TRACE(asynchronous ? "LoadSceneAsync" : "LoadScene");
    // Puts the frame count back as well, without which the Loader's frame 2 would not come round
    // in the second pass.
    engine::Engine::ResetClassState();
    SceneManager::LoadNow("First");
    auto* loader =
        GameObject::Create("Loader", engine::Scenes::Persistent())->AddComponent<Loader>();
    loader->asynchronous = asynchronous;
    Frames(2);
    // At the end of frame 2 the plain load is done and the asynchronous one is not.
    EXPECT_EQ(GameObject::Find("other") != nullptr, !asynchronous);
    Frames(1);
    EXPECT_NE(GameObject::Find("other"), nullptr);
    if (asynchronous) {
      EXPECT_TRUE(loader->operation->isDone());
    }
  }
}

// The later request is once for the same scene and once for another; in both cases it is dropped
// without an error line.
TEST_F(SceneManagerTest, OfTwoSceneChangesInOneFrameTheFirstWins) {
  for (const char* second : {"Second", "First"}) {
    SCOPED_TRACE(second);
    engine::Engine::ResetClassState();
    // Done after the reset, so entries from the previous pass, and any the reset itself causes,
    // are not counted.
    Journal().clear();
    SceneManager::LoadNow("First");
    int loads = 0;
    // Subscribed after First is loaded, so only the contested change counts. It refers to a local
    // of this pass and is removed before the pass ends.
    int subscription = SceneManager::AddSceneLoaded([&](engine::Scene, LoadSceneMode) { ++loads; });
    auto* loader =
        GameObject::Create("Loader", engine::Scenes::Persistent())->AddComponent<Loader>();
    loader->alsoLoad = second;
    // The change happens at the end of frame 2, and the third frame would reveal a second load
    // that was merely postponed.
    Frames(3);
    SceneManager::RemoveSceneLoaded(subscription);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Count("destroy other"), 0u) << "the scene that won is not loaded and dropped again";
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_TRUE(Errors().empty());
  }
}

TEST_F(SceneManagerTest, AThrowingSceneLoadedHandlerIsOneErrorLineAndTheLoadStillEnds) {
  SceneManager::LoadNow("First");
  // An int is not a std::exception and carries no message, hence "unknown exception" in the log.
  SceneManager::AddSceneLoaded([](engine::Scene, LoadSceneMode) { throw 42; });
  auto operation = SceneManager::LoadSceneAsync("Second", LoadSceneMode::Additive);
  Frames(2);
  EXPECT_TRUE(operation->isDone());
  EXPECT_EQ(Errors(), std::vector<std::string>{"Exception in sceneLoaded: unknown exception"});
}

TEST_F(SceneManagerTest, RefusedLoadsAreAnErrorLineAndChangeNothing) {
  SceneManager::LoadNow("First");
  Frames(1);
  struct Row {
    const char* what;
    std::function<void()> load;
    const char* message;
  };
  std::vector<Row> rows = {
      {"unknown name", [] { SceneManager::LoadScene("Nowhere"); }, "\"Nowhere\""},
      {"unknown index", [] { SceneManager::LoadScene(7); }, "build index 7"},
      {"async unknown name",
       [] { EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere", LoadSceneMode::Additive), nullptr); },
       "not in the build list"},
      {"bad scene file", [] { SceneManager::LoadScene("Bad"); }, "field \"label\""},
      {"unload of a scene not loaded",
       [] { EXPECT_EQ(SceneManager::UnloadSceneAsync("Second"), nullptr); }, "not loaded"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Leaves only this row's error line for the count below.
    log->Clear();
    row.load();
    // Some rows fail in the call itself and others when the load is carried out, so frames must
    // run before the log is read.
    Frames(2);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(row.message), std::string::npos) << Errors()[0];
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_NE(GameObject::Find("go"), nullptr);
    EXPECT_EQ(GameObject::Find("Broken"), nullptr);
  }
  // The same file that LoadScene turns into an error line reaches the caller as an exception here.
  EXPECT_THROW(SceneManager::LoadNow("Bad"), engine::DataError);
  EXPECT_EQ(GameObject::Find("Broken"), nullptr);
}

TEST_F(SceneManagerTest, TraceRecordsEverySceneChangeAndLogLine) {
  std::string path = (root / "trace.jsonl").string();
  // Opened before the first load so that the step from no scene, index -1, is recorded too.
  ASSERT_TRUE(engine::Trace::Open(path));
  SceneManager::LoadNow("First");
  SceneManager::LoadSceneAsync("Second", LoadSceneMode::Additive);
  Frames(1);
  SceneManager::UnloadSceneAsync("Second");
  Frames(1);
  SceneManager::LoadScene("Second");
  Frames(1);
  engine::Debug::LogError("boom");
  engine::Trace::Event({{"event", "open_url"}, {"url", "market://details?id=x"}});
  engine::Trace::Close();

  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  std::vector<nlohmann::json> scenes;
  for (const auto& line : lines) {
    // Log lines have no "event" key, so the default keeps them out.
    if (line.value("event", "") == "scene") scenes.push_back(line);
  }
  struct Expected {
    int fromIndex;
    const char* fromName;
    int toIndex;
    const char* toName;
    const char* mode;
    int frame;
  };
  // An additive row names the loaded scene as its target although First stays active, and an
  // unload row goes from the removed scene to the one left. The frame is the number of frames
  // begun so far, so LoadNow before any frame gives 0, and frame 3 gives t = 3 / 60 = 0.05.
  const Expected expected[] = {{-1, "", 0, "First", "single", 0},
                               {0, "First", 1, "Second", "additive", 1},
                               {1, "Second", 0, "First", "unload", 2},
                               {0, "First", 1, "Second", "single", 3}};
  ASSERT_EQ(scenes.size(), std::size(expected));
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    SCOPED_TRACE(scenes[i].dump());
    EXPECT_EQ(scenes[i]["from_index"], expected[i].fromIndex);
    EXPECT_EQ(scenes[i]["from_name"], expected[i].fromName);
    EXPECT_EQ(scenes[i]["to_index"], expected[i].toIndex);
    EXPECT_EQ(scenes[i]["to_name"], expected[i].toName);
    EXPECT_EQ(scenes[i]["mode"], expected[i].mode);
    EXPECT_EQ(scenes[i]["frame"], expected[i].frame);
    EXPECT_NEAR(scenes[i]["t"].get<double>(), expected[i].frame / 60.0, 1e-9);
  }
  // The error was logged just before the open_url event, which is the last line, so it is second
  // from the end.
  const nlohmann::json& error = lines[lines.size() - 2];
  EXPECT_EQ(error["level"], "error");
  EXPECT_EQ(error["text"], "boom");
  EXPECT_EQ(error["scene"], "Second");
  EXPECT_EQ(error["frame"], 3);
  for (const char* key : {"t", "frame", "scene", "level", "text"}) EXPECT_TRUE(error.contains(key));
  EXPECT_EQ(lines.back()["event"], "open_url");
  // The caller passed only the event and the url; the trace adds the frame itself.
  EXPECT_EQ(lines.back()["frame"], 3);
}

}  // namespace
}  // namespace enginetest
