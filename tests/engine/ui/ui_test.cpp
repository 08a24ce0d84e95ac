/*
 * Checks how buttons and sliders call component methods named in scene data, then how rect
 * transforms, animators and audio sources behave. Counter, whose methods are registered by name,
 * notes the calls that reach it in a journal, so a test clicks or moves a slider and compares the
 * journal in order. Load puts a test's bindings into a small JSON scene; bindings that cannot work
 * stop the load, while those added from code fail at the click and leave error lines. The rect
 * test computes without a scene; the animator and audio tests load scenes of their own.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/data/data_error.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "tests/engine/scene_fixture.hpp"

namespace enginetest {

// What UI bindings call in these tests.
class Counter : public engine::Behaviour {
 public:
  void Add(int n) { Note("add " + std::to_string(n)); }
  void Say(std::string text) { Note("say " + text); }
  void Ping() { Note("ping"); }
  // std::to_string writes six decimals for a float, which is why the journal holds "level
  // 3.000000".
  void SetLevel(float level) { Note("level " + std::to_string(level)); }
  void Boom() { throw std::runtime_error("kaboom"); }
};

// Bindings find a method by the string given here, written alone ("Say") or after the type
// ("Counter.Add"), and an argument is checked against the method's parameter type.
ROBOCITY_REGISTER(Counter, t) {
  t.Method("Add", &Counter::Add)
      .Method("Say", &Counter::Say)
      .Method("Ping", &Counter::Ping)
      .Method("SetLevel", &Counter::SetLevel)
      .Method("Boom", &Counter::Boom);
}

namespace {

using engine::Button;
using engine::GameObject;

class UiTest : public SceneTest {
 protected:
  // Both parameters are pasted into the JSON as they are, so each must be a complete JSON array;
  // "[]" means no bindings. The slider starts at 4 in a range of 0 to 10. A binding that is
  // refused makes this throw before the frame runs.
  void Load(const std::string& okCalls, const std::string& sliderCalls = "[]") {
    UseScenes({{"UI", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Panel", "components": [{"type": "Counter"}], "children": [
        {"name": "Ok", "components": [{"type": "Button", "fields": {"onClick": )" +
                          okCalls + R"(}}]},
        {"name": "Volume", "components": [{"type": "Slider", "fields": {"minValue": 0,
          "maxValue": 10, "value": 4, "onValueChanged": )" +
                          sliderCalls + R"(}}]}]}]}]})"}});
    engine::SceneManager::LoadNow("UI");
    Frames(1);
  }
  static Button& Ok() { return *GameObject::Find("Canvas/Panel/Ok")->GetComponent<Button>(); }
};

TEST_F(UiTest, ClickRunsDataBindingsInOrderThenCodeListeners) {
  Load(R"([{"target": "Canvas/Panel", "method": "Counter.Add", "arg": 2},
           {"target": "Canvas/Panel", "method": "Say", "arg": "hi"},
           {"target": "Canvas/Panel", "method": "Counter.Ping"}])");
  Ok().onClick.AddListener([] { Note("listener"); });
  EXPECT_TRUE(Ok().Click());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"add 2", "say hi", "ping", "listener"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(UiTest, ButtonThatCannotBePressedIgnoresTheClick) {
  Load(R"([{"target": "Canvas/Panel", "method": "Counter.Ping"}])");
  static Button* ok = &Ok();
  static GameObject* canvas = GameObject::Find("Canvas");
  struct Row {
    const char* what;
    std::function<void(bool)> set;
  };
  const Row rows[] = {
      {"not interactable", [](bool off) { ok->interactable = !off; }},
      {"disabled", [](bool off) { ok->SetEnabled(!off); }},
      {"parent inactive", [](bool off) { canvas->SetActive(!off); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The ping of the previous row is still in the journal, so it is cleared first. set(true) puts
    // the row's obstacle in place, and set(false) removes it again, which leaves the button
    // pressable for the next row.
    Journal().clear();
    row.set(true);
    EXPECT_FALSE(ok->Click());
    EXPECT_TRUE(Journal().empty());
    row.set(false);
    EXPECT_TRUE(ok->Click());
    EXPECT_EQ(Journal(), std::vector<std::string>{"ping"});
  }
}

TEST_F(UiTest, BindingsThatFailWhenPressedAreErrorLinesAndTheOtherCallsStillRun) {
  Load(R"([{"target": "Canvas/Panel", "method": "Counter.Boom"},
           {"target": "Canvas/Panel", "method": "Counter.Add", "arg": 5}])");
  // Calls made by code are only looked up when they run.
  engine::Ref<GameObject> panel = GameObject::Find("Canvas/Panel");
  // Five calls join the two from the scene: an unknown method, a string for an int, a target
  // without a Counter, an empty target, and an int that is accepted for a float. With Boom that
  // makes five errors; Add from the scene and SetLevel are the two calls that reach the journal.
  auto& calls = Ok().onClick.persistentCalls;
  calls.push_back({panel, "Counter.Nope", {}});
  calls.push_back({panel, "Counter.Add", std::string("two")});
  calls.push_back({GameObject::Find("Canvas/Panel/Volume"), "Counter.Ping", {}});
  calls.push_back({engine::Ref<GameObject>(), "Counter.Ping", {}});
  calls.push_back({panel, "Counter.SetLevel", 3});
  // Click reports that the press was taken, not that its bindings worked.
  EXPECT_TRUE(Ok().Click());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"add 5", "level 3.000000"}));
  std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_EQ(errors[0], "Exception in Counter.Boom: kaboom");
  EXPECT_NE(errors[1].find("Button \"Canvas/Panel/Ok\": no method Counter.Nope"), std::string::npos)
      << errors[1];
  EXPECT_NE(errors[2].find("takes int, the binding gives string"), std::string::npos) << errors[2];
  EXPECT_NE(errors[3].find("on \"Canvas/Panel/Volume\""), std::string::npos) << errors[3];
  EXPECT_NE(errors[4].find("target of Counter.Ping is missing"), std::string::npos) << errors[4];
}

TEST_F(UiTest, BindingsThatCannotWorkAreRefusedWhenTheSceneIsRead) {
  struct Row {
    const char* calls;
    const char* message;
  };
  const Row rows[] = {
      {R"([{"target": "Canvas/Panel", "method": "Counter.Nope"}])", "no method Counter.Nope"},
      {R"([{"target": "Canvas/Panel", "method": "Counter.Add", "arg": "two"}])",
       "Counter.Add takes int, the binding gives string"},
      {R"([{"target": "Canvas/Panel", "method": "Counter.Add"}])",
       "takes int, the binding gives none"},
      {R"([{"target": "Canvas/Panel/Volume", "method": "Ping"}])", "no method Ping"},
      {R"([{"target": "Canvas/Gone", "method": "Counter.Ping"}])", "no object \"Canvas/Gone\""},
      {R"([{"method": "Counter.Ping"}])", "needs a \"target\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.calls);
    try {
      Load(row.calls);
      ADD_FAILURE() << "loaded";
    } catch (const engine::DataError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find("object \"Canvas/Panel/Ok\", component Button, field \"onClick\""),
                std::string::npos)
          << message;
      EXPECT_NE(message.find(row.message), std::string::npos) << message;
    }
  }
  // A slider's binding without an argument takes the slider's value.
  Load("[]", R"([{"target": "Canvas/Panel", "method": "Counter.SetLevel"}])");
  // The slider supplies a float, which SetLevel takes and Say, with its string parameter, does
  // not; the refusal comes at load, before the slider moves.
  EXPECT_THROW(Load("[]", R"([{"target": "Canvas/Panel", "method": "Counter.Say"}])"),
               engine::DataError);
}

TEST_F(UiTest, SliderKeepsItsRangeAndTellsChangesOnly) {
  Load("[]", R"([{"target": "Canvas/Panel", "method": "Counter.SetLevel"}])");
  auto* slider = GameObject::Find("Canvas/Panel/Volume")->GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 4.0f);
  // 25 is clamped to 10 and told. Setting 10 again changes nothing and stays silent, as does the
  // move to 3 without notice. With whole numbers on, 6.4 becomes 6, which is 6 / 10 = 0.6 of the
  // range.
  slider->SetValue(25.0f);
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
  slider->SetValue(10.0f);
  slider->SetValueWithoutNotify(3.0f);
  slider->wholeNumbers = true;
  slider->SetValue(6.4f);
  EXPECT_FLOAT_EQ(slider->value(), 6.0f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.6f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"level 10.000000", "level 6.000000"}));
}

TEST(RectTransform, RectFollowsAnchorsPivotAndSize) {
  struct Row {
    engine::Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
    engine::Rect expected;
  };
  const Row rows[] = {
      // Centred 100 x 50 box in a 400 x 200 parent whose pivot is its centre.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}},
      // Stretched over the whole parent, 10 units in on each side.
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {-190, -90, 380, 180}},
      // Bottom-left corner, pivot at its own corner, moved 5 right.
      {{0, 0}, {0, 0}, {0, 0}, {30, 30}, {5, 0}, {-195, -100, 30, 30}},
  };
  for (const Row& row : rows) {
    engine::RectTransform rect;
    rect.anchorMin = row.anchorMin;
    rect.anchorMax = row.anchorMax;
    rect.pivot = row.pivot;
    rect.sizeDelta = row.sizeDelta;
    rect.anchoredPosition = row.position;
    // The parent's pivot is its centre, so it spans x -200 to 200 and y -100 to 100. The size is
    // the anchor span plus sizeDelta: stretched, 400 - 20 = 380 wide, starting at -190. The corner
    // row starts at -200 + 5 = -195.
    engine::Rect got = rect.RectIn({400, 200});
    EXPECT_FLOAT_EQ(got.x, row.expected.x);
    EXPECT_FLOAT_EQ(got.y, row.expected.y);
    EXPECT_FLOAT_EQ(got.width, row.expected.width);
    EXPECT_FLOAT_EQ(got.height, row.expected.height);
  }
}

class AnimatorAudioTest : public SceneTest {};

TEST_F(AnimatorAudioTest, AnimatorParametersFromDataAndCode) {
  UseScenes({{"A", R"({"objects": [{"name": "Robot", "components": [{"type": "Animator",
    "fields": {"parameters": [{"name": "Speed", "type": "Float", "float": 1.5},
                              {"name": "Walk", "type": "Bool", "bool": true},
                              {"name": "Kick", "type": "Trigger"}]}}]}]})"}});
  engine::SceneManager::LoadNow("A");
  auto* animator = GameObject::Find("Robot")->GetComponent<engine::Animator>();
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.5f);
  EXPECT_TRUE(animator->GetBool("Walk"));
  EXPECT_FALSE(animator->IsTriggerSet("Kick"));
  animator->SetTrigger("Kick");
  EXPECT_TRUE(animator->IsTriggerSet("Kick"));
  animator->ResetTrigger("Kick");
  EXPECT_FALSE(animator->IsTriggerSet("Kick"));
  // Lane is not among the parameters in the scene; setting it is enough to make it readable.
  // Reading the undeclared Missing gives 0 and must not create it, hence the HasParameter check
  // after the read.
  animator->SetInteger("Lane", 3);
  animator->SetFloat("Speed", -2.0f);
  EXPECT_EQ(animator->GetInteger("Lane"), 3);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), -2.0f);
  EXPECT_EQ(animator->GetInteger("Missing"), 0);
  EXPECT_FALSE(animator->HasParameter("Missing"));
}

TEST_F(AnimatorAudioTest, AudioSourceRecordsWhatPlaysAndForHowLong) {
  // The list of played clips belongs to the class, so entries from earlier tests would upset the
  // exact counts below.
  engine::AudioSource::ResetClassState();
  UseScenes({{"A", R"({"objects": [{"name": "Horn", "components": [{"type": "AudioSource",
    "fields": {"clip": {"name": "honk", "length": 0.5}, "playOnAwake": true, "volume": 0.8}}]}]})"}});
  engine::SceneManager::LoadNow("A");
  auto* source = GameObject::Find("Horn")->GetComponent<engine::AudioSource>();
  ASSERT_EQ(engine::AudioSource::Played().size(), 1u);
  EXPECT_EQ(engine::AudioSource::Played()[0].clip, "honk");
  EXPECT_EQ(engine::AudioSource::Played()[0].objectPath, "Horn");
  EXPECT_FLOAT_EQ(engine::AudioSource::Played()[0].volume, 0.8f);
  EXPECT_TRUE(source->isPlaying());
  // The half-second clip has to end between frame 29 and frame 31, which fits a step of 1/60 s: 29
  // / 60 is 0.483 s and 31 / 60 is 0.517 s.
  Frames(29);
  EXPECT_TRUE(source->isPlaying());
  Frames(2);
  EXPECT_FALSE(source->isPlaying()) << "a clip that does not loop ends after its length";

  source->loop = true;
  source->Play();
  Frames(60);
  EXPECT_TRUE(source->isPlaying());
  // The one-shot's own volume is multiplied by the source's: 0.5 x 0.8 = 0.4. It is entry 2, after
  // the two plays of honk; the looping repeats add no entries.
  source->PlayOneShot(std::make_shared<engine::AudioClip>("bang", 0.1f), 0.5f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  ASSERT_EQ(engine::AudioSource::Played().size(), 3u);
  EXPECT_TRUE(engine::AudioSource::Played()[2].oneShot);
  EXPECT_FLOAT_EQ(engine::AudioSource::Played()[2].volume, 0.4f);
}

}  // namespace
}  // namespace enginetest
