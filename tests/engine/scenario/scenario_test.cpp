/*
 * Checks scripted runs of the engine from JSON text to verdict: parsing, the timing and order of
 * steps, waits, simulated input, checks on the scene, and the wording of failures. The fixture
 * loads a small scene, and its `Run` drives a script against the engine's clock, returning an
 * empty string on success or the failure text. Tests watch progress through actions they register
 * themselves, whose callbacks write to local variables, and through the log. Step types have to be
 * registered before a script is parsed, because an unknown action is refused at that point. The
 * last two tests need no scene: they look at parsing and registration alone.
 */
#include "engine/scenario/scenario.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/data/data_error.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "tests/engine/scene_fixture.hpp"

namespace enginetest {
namespace {

using engine::Scenario;

// Each object in the scene serves a kind of step: Play can be clicked and has a text, Locked has a
// button that refuses clicks, Hidden is inactive, and Player has a Probe to call but no Button.
class ScenarioTest : public SceneTest {
 protected:
  void SetUp() override {
    // Comes first because it creates the temporary folder that `UseScenes` writes the scene file
    // into.
    SceneTest::SetUp();
    engine::RegisterScenarioSteps();
    UseScenes({{"Menu", R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Play", "components": [{"type": "Button"}, {"type": "Text",
        "fields": {"text": "Play now"}}]},
      {"name": "Locked", "components": [{"type": "Button", "fields": {"interactable": false}}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Button"}]}]},
      {"name": "Player", "components": [{"type": "Probe", "fields": {"label": "p"}}]}]})"}});
    // The scene has to be there before `Run` starts, as steps at 0 look up its objects before the
    // first frame.
    engine::SceneManager::LoadNow("Menu");
  }

  // Runs the steps the way the runner does: due steps before each frame, up to `seconds`.
  std::string Run(const std::string& steps, double seconds) {
    // The name given here becomes the prefix of the failure text, which the tests compare as
    // "test.json: ".
    Scenario scenario = Scenario::Parse(nlohmann::json::parse(steps), "test.json");
    scenario.Begin();
    while (true) {
      // Steps run before the end of the run is tested, so one due exactly at `seconds` still gets
      // its turn: with 1.0, a step at 1 runs.
      if (!scenario.RunDue(engine::Time::unscaledTime())) return scenario.failure();
      // `seconds` is a reading of the engine's clock, not a duration counted from this call. The
      // small tolerance absorbs rounding in the summed frame times; without it a clock a hair
      // below 1.0 would cost one more frame.
      if (engine::Time::unscaledTime() + 1e-9 >= seconds) break;
      engine::Engine::Step();
    }
    // Reaching the end is not yet success: a step whose time never came fails here, such as one at
    // 5 in a run of 1 s.
    return scenario.Finish(engine::Time::unscaledTime()) ? "" : scenario.failure();
  }
};

// Writes "ready" once unscaled time reaches `at`: something a script waits for.
class ReadyAt : public engine::Behaviour {
 public:
  double at = 0;
  void Update() override {
    // `said` makes this a single line; without it every frame after `at` would write another.
    if (said || engine::Time::unscaledTime() < at) return;
    said = true;
    engine::Debug::Log("ready");
  }
  bool said = false;
};
ROBOCITY_REGISTER(ReadyAt, t) {}

TEST_F(ScenarioTest, AwaitHoldsTheLaterStepsUntilItsChecksPassThenMovesThemOn) {
  // `at` is set before `Run` steps the first frame, so the default of 0 never gets to trigger the
  // line.
  engine::GameObject::Create("Clock")->AddComponent<ReadyAt>()->at = 2.0;
  std::vector<std::pair<double, std::string>> seen;
  // The callback holds a reference to the local `seen`, so this action may run only while the test
  // body is active.
  Scenario::RegisterAction("mark", "test marker", [&](const engine::ScenarioStep& step, Scenario&) {
    seen.emplace_back(engine::Time::unscaledTime(), step.argument.get<std::string>());
  });
  // The wait starts at 0.5 and ends at about 2.0, a delay of 1.5 s. "at once", due at 0.5, then
  // runs immediately, and the mark due at 1.0 moves to about 2.5, inside the 3 s run.
  EXPECT_EQ(Run(R"([{"at": 0.5, "await": {"within": 5, "log": "ready"}},
                    {"at": 0.5, "mark": "at once"}, {"at": 1.0, "mark": "half a second later"}])",
                3.0),
            "");
  ASSERT_EQ(seen.size(), 2u);
  // "ready" is written in the frame that reaches 2 s; the await sees it before the next frame.
  EXPECT_NEAR(seen[0].first, 2.0, 0.05);
  // The gap between the two marks keeps its scripted length, 1.0 - 0.5. Had the later step kept
  // its old time, both would run together and the gap would be 0.
  EXPECT_NEAR(seen[1].first - seen[0].first, 0.5, 0.02);

  // Not within its time: the run fails, naming the wait and the check's answer.
  engine::GameObject::Create("Late")->AddComponent<ReadyAt>()->at = 100.0;
  // Nothing writes "never", and the run is long enough for the 1 s limit to expire first, so the
  // failure comes from the wait and not from the end of the run.
  const std::string failure = Run(R"([{"at": 0, "await": {"within": 1, "log": "never"}},
                                      {"at": 0.1, "mark": "held"}])",
                                  5.0);
  EXPECT_NE(failure.find("step 1"), std::string::npos) << failure;
  EXPECT_NE(failure.find("not within 1 s"), std::string::npos) << failure;
  EXPECT_NE(failure.find("never"), std::string::npos) << failure;
  // Still the two marks of the first run: "held" was due at 0.1, during the wait, and must not
  // have run.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ScenarioTest, StepsRunAtTheirTimeInFileOrder) {
  std::vector<std::pair<double, std::string>> seen;
  Scenario::RegisterAction("mark", "test marker", [&](const engine::ScenarioStep& step, Scenario&) {
    seen.emplace_back(engine::Time::unscaledTime(), step.argument.get<std::string>());
  });
  // Listed as b, a, c, d but expected as a, b, c, d: time decides first, and b and c, both at 0.5,
  // keep their order in the file.
  EXPECT_EQ(Run(R"([{"at": 0.5, "mark": "b"}, {"at": 0, "mark": "a"}, {"at": 0.5, "mark": "c"},
                    {"at": 1, "mark": "d"}])",
                1.0),
            "");
  ASSERT_EQ(seen.size(), 4u);
  // Exact equality works for 0 because that step runs before any frame; the later times are sums
  // of frame times and get a tolerance.
  EXPECT_EQ(seen[0], std::make_pair(0.0, std::string("a")));
  EXPECT_EQ(seen[1].second, "b");
  EXPECT_NEAR(seen[1].first, 0.5, 1e-9);
  EXPECT_EQ(seen[2].second, "c");
  EXPECT_NEAR(seen[3].first, 1.0, 1e-9);
}

TEST_F(ScenarioTest, FailingStepsNameTheStepAndWhy) {
  struct Row {
    const char* steps;
    const char* message;
  };
  // `message` is only a fragment of the failure, so one script may appear twice, once for how the
  // step is named and once for the reason. In the distance rows Player stands at the origin:
  // [3,0,4] is sqrt(9 + 16) = 5 away, outside 2, while [0,0,0] is 0 away and so not beyond 1.
  const Row rows[] = {
      {R"([{"at": 0, "click": "Canvas/Locked"}])", "step 1 (at 0 s, click \"Canvas/Locked\")"},
      {R"([{"at": 0, "click": "Canvas/Locked"}])", "is not interactable"},
      {R"([{"at": 0, "click": "Canvas/Hidden"}])", "\"Canvas/Hidden\" is not active"},
      {R"([{"at": 0, "click": "Canvas/Nothing"}])", "no object \"Canvas/Nothing\""},
      {R"([{"at": 0, "click": "Player"}])", "has no Button"},
      {R"([{"at": 0, "expect": {"scene": "Game"}}])", "active scene is \"Menu\", not \"Game\""},
      {R"([{"at": 0, "expect": {"active": "Canvas/Hidden"}}])", "is inactive"},
      {R"([{"at": 0, "expect": {"inactive": "Canvas/Play"}}])", "is active"},
      {R"([{"at": 0, "expect": {"text": "Canvas/Play", "equals": "Play"}}])",
       "is \"Play now\", not \"Play\""},
      {R"([{"at": 0.2, "expect": {"log": "never said"}}])", "step 1 (at 0.2 s"},
      {R"([{"at": 0, "call": "Probe.Nope"}])", "Probe has no method Nope"},
      {R"([{"at": 0, "call": "Probe.Tick", "arg": 3}])", "takes none, the step gives int"},
      {R"([{"at": 0, "call": "Ghost.Tick"}])", "no live Ghost"},
      {R"([{"at": 5, "expect": {"scene": "Menu"}}])", "never ran: the run ended at 1 s"},
      {R"([{"at": 0, "finger": {"id": 1}}])", "a finger needs a \"position\""},
      {R"([{"at": 0, "finger": {"id": 1, "position": [1]}}])", "must be [x, y]"},
      {R"([{"at": 0, "expect": {"position": "Player", "near": [3, 0, 4], "within": 2}}])",
       "5.000000 from [3,0,4], not within 2"},
      {R"([{"at": 0, "expect": {"position": "Player", "near": [0, 0, 0], "beyond": 1}}])",
       "not beyond 1"},
      {R"([{"at": 0, "expect": {"position": "Player", "near": [0, 0, 0]}}])",
       "needs \"within\": R or \"beyond\": R"},
  };
  // All rows share the one scene loaded by `SetUp`, so a row added here should not change objects
  // that later rows rely on.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    std::string failure = Run(row.steps, 1.0);
    EXPECT_NE(failure.find(row.message), std::string::npos) << failure;
    // Searching backwards from position 0 can match only there, which makes this a test for the
    // prefix.
    EXPECT_EQ(failure.rfind("test.json: ", 0), 0u) << failure;
  }
  // A long value is quoted cut short, in the step and in the reason alike.
  const std::string failure =
      Run(R"([{"at": 0, "expect": {"log_contains": ")" + std::string(20000, 'x') + R"("}}])", 1.0);
  // Of the 20000 letters exactly 80 remain between the opening quote and the dots.
  EXPECT_NE(failure.find("no log line containing \"" + std::string(80, 'x') + "...\""),
            std::string::npos)
      << failure;
  // The value would appear twice, in the step's name and in the reason; the bound fails if either
  // is quoted in full.
  EXPECT_LT(failure.size(), 400u) << failure;
}

TEST_F(ScenarioTest, PassingStepsClickCallAndFeedInput) {
  int clicks = 0;
  auto* play = engine::GameObject::Find("Canvas/Play")->GetComponent<engine::Button>();
  play->onClick.AddListener([&] { ++clicks; });
  // The pause at 0.3 and the resume at 0.4 are listed after steps at 0.5, and still run before
  // them. Unscaled time has to go on during the pause, or the resume would never fall due. Scene 0
  // is Menu by its build index.
  EXPECT_EQ(Run(R"([{"at": 0, "click": "Canvas/Play"},
                    {"at": 0, "call": {"object": "Player", "method": "Probe.Tick"}},
                    {"at": 0, "call": "Probe.Tick"},
                    {"at": 0.1, "axis": {"name": "Horizontal", "value": -0.5}},
                    {"at": 0.1, "button": "Jump"},
                    {"at": 0.1, "pointer": [120, 40]},
                    {"at": 0.1, "finger": {"id": 3, "position": [10, 20]}},
                    {"at": 0.1, "finger": {"id": 5, "position": [300, 200]}},
                    {"at": 0.2, "finger": {"id": 3, "position": [15, 25]}},
                    {"at": 0.3, "finger": {"id": 5, "down": false}},
                    {"at": 0.5, "expect": {"position": "Player", "near": [0, 0, 1], "within": 1.5}},
                    {"at": 0.5, "expect": {"scene": "Menu"}},
                    {"at": 0.5, "expect": {"scene": 0}},
                    {"at": 0.5, "expect": {"active": "Canvas/Play", "inactive": "Canvas/Hidden"}},
                    {"at": 0.3, "pause": true},
                    {"at": 0.4, "pause": false},
                    {"at": 0.5, "expect": {"text": "Canvas/Play", "contains": "now"}}])",
                0.5),
            "");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Entries("paused").size(), 1u);
  EXPECT_EQ(Entries("resumed").size(), 1u);
  // A lower bound: the two call steps give one entry each, and a Probe may also tick by itself.
  EXPECT_EQ(Entries("tick p").size() >= 2, true);
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("Horizontal"), -0.5f);
  EXPECT_EQ(engine::Input::mousePosition(), engine::Vector3(120, 40, 0));
  // Finger 5 was lifted at 0.3, so finger 3 alone is left, at the position it moved to at 0.2.
  ASSERT_EQ(engine::Input::touches().size(), 1u);
  EXPECT_EQ(engine::Input::touches()[0].fingerId, 3);
  EXPECT_EQ(engine::Input::touches()[0].position, engine::Vector2(15, 25));
}

TEST_F(ScenarioTest, ExpectLogSeesLinesWrittenSinceTheStart) {
  EXPECT_EQ(Run(R"([{"at": 0.2, "expect": {"log_contains": "hello"}}])", 0.2),
            "test.json: step 1 (at 0.2 s, expect {\"log_contains\":\"hello\"}) failed: no log line "
            "containing \"hello\"");
  Scenario::RegisterAction("say", "test log line", [](const engine::ScenarioStep& step, Scenario&) {
    engine::Debug::Log(step.argument.get<std::string>());
  });
  EXPECT_EQ(Run(R"([{"at": 0.1, "say": "hello there"},
                    {"at": 0.2, "expect": {"log": "hello there", "log_contains": "hello"}}])",
                0.2),
            "");
}

// Walks along x toward the origin at `speed` metres a second of game time.
class Approach : public engine::Behaviour {
 public:
  float speed = 2;
  void Update() override {
    engine::Vector3 at = transform()->position();
    // Clamping at 0 makes the walker stop at the origin; otherwise it would pass the player and
    // move away again.
    at.x = std::max(0.0f, at.x - speed * engine::Time::deltaTime());
    transform()->SetPosition(at);
  }
};
ROBOCITY_REGISTER(Approach, t) {}

TEST_F(ScenarioTest, AwaitTaggedHoldsUntilAnOpponentComesCloseToThePlayer) {
  // The scene file gives Player no tag, and the wait below finds it by tag, not by name.
  engine::GameObject::Find("Player")->SetTag("Player");
  engine::GameObject* enemy = engine::GameObject::Create("Enemy");
  enemy->SetTag("RobotAI");
  enemy->transform()->SetPosition({10, 0, 0});
  enemy->AddComponent<Approach>();
  // No clock reading is negative, so an action that never ran cannot pass the time check below.
  double seen = -1;
  Scenario::RegisterAction("arrived", "test marker", [&](const engine::ScenarioStep&, Scenario&) {
    seen = engine::Time::unscaledTime();
  });
  // 10 m away at 2 m/s: closer than 4 m after 3 s.
  EXPECT_EQ(Run(R"([{"at": 0, "expect": {"tagged": "RobotAI"}},
                    {"at": 0.5, "await": {"within": 10, "tagged": "RobotAI", "near": "Player",
                                          "closer_than": 4}},
                    {"at": 0.5, "arrived": true}])",
                5.0),
            "");
  // "arrived" has the same time as the wait, 0.5, so it runs as soon as the wait ends and records
  // that moment: 10 - 2 * 3 = 4.
  EXPECT_NEAR(seen, 3.0, 0.05);

  struct Row {
    const char* check;
    const char* message;
  };
  const Row rows[] = {
      {R"({"tagged": "PoliceMan"})", "no active object tagged \"PoliceMan\""},
      {R"({"tagged": "RobotAI", "near": "Player", "closer_than": 0.5})",
       "closer than 0.5 to an active object tagged \"Player\" (nearest "},
      {R"({"tagged": "RobotAI", "near": "Police", "closer_than": 9})", "(none there)"},
      {R"({"tagged": "RobotAI", "near": [0, 0, 0], "closer_than": 0.5})", "to [0,0,0] (nearest "},
      {R"({"tagged": "RobotAI", "near": "Player"})", "needs \"closer_than\": R"},
      {R"({"tagged": "RobotAI", "near": [1, 2], "closer_than": 1})", "takes a tag or [x, y, z]"},
  };
  // After the 5 s run the enemy has reached the player at x = 0, where the "closer than 0.5" rows
  // would pass. From 100 they fail, as each check runs before a frame can move it.
  enemy->transform()->SetPosition({100, 0, 0});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.check);
    const std::string failure =
        Run(std::string(R"([{"at": 0, "expect": )") + row.check + "}]", 1.0);
    EXPECT_NE(failure.find(row.message), std::string::npos) << failure;
  }
}

TEST(ScenarioFile, UnusableScriptsAreRefusedNamingTheStep) {
  engine::RegisterScenarioSteps();
  struct Row {
    const char* text;
    const char* message;
  };
  // Parsing alone must refuse these, so no scene is loaded and the objects named need not exist.
  // Steps are counted from 1: the unknown "jump" is the second entry and is reported as step 2.
  const Row rows[] = {
      {R"({"at": 0})", "expected a list of steps"},
      {R"([{"click": "A"}])", "step 1: \"at\""},
      {R"([{"at": -1, "click": "A"}])", "step 1: \"at\""},
      {R"([{"at": 0, "click": "A"}, {"at": 1, "jump": "A"}])", "step 2: no known action"},
      {R"([{"at": 0, "click": "A", "call": "B.C"}])", "more than one action"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    try {
      (void)Scenario::Parse(nlohmann::json::parse(row.text), "s.json");
      // Reached only if `Parse` did not throw. An exception of another type is not caught below
      // and fails the test too.
      ADD_FAILURE() << "accepted";
    } catch (const engine::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
    }
  }
}

TEST(ScenarioSteps, ANameRegisteredTwiceIsAnErrorAndEveryStepHasHelp) {
  engine::RegisterScenarioSteps();
  engine::RegisterScenarioSteps();  // a layer registering itself again changes nothing
  // Registering the whole set again is harmless, but a single name that is already taken throws,
  // for actions and for expectations alike.
  EXPECT_THROW(
      Scenario::RegisterAction("pause", "again", [](const engine::ScenarioStep&, Scenario&) {}),
      std::logic_error);
  EXPECT_THROW(
      Scenario::RegisterExpectation("scene", "again", [](const nlohmann::json&, Scenario&) {}),
      std::logic_error);
  std::vector<std::string> names;
  for (const Scenario::StepHelp& step : Scenario::Help()) {
    EXPECT_FALSE(step.help.empty()) << step.name;
    names.push_back(step.name);
  }
  // Expectations are listed with "expect " in front: the one registered as "scene" appears as
  // "expect scene".
  for (const char* name : {"click", "pause", "resume", "expect", "expect scene", "expect log"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
}

}  // namespace
}  // namespace enginetest
