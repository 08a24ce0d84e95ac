// The game's data files: the first byte picks the kind (scene, template, scenario script, build
// list), the rest is the file's text. Each input starts from a fresh engine, loads the file the
// way the game does and runs one frame. A file may be refused (DataError); nothing else may come
// out of the loaders, and a refused scene leaves nothing behind.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/data_error.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/platform/log.hpp"
#include "engine/scenario/scenario.hpp"
#include "engine/ui/button.hpp"
#include "fuzz/scratch_folder.hpp"

namespace fuzzdata {

enum class Size { Small = 1, Large = 3 };

struct Spot {
  std::string name;
  engine::Vector3 at;
  int count = 1;
};

// One field of every kind scene data can set, so the field readers all see fuzzed values.
class FieldsOfEveryKind : public engine::Behaviour {
 public:
  int number = 0;
  float speed = 0.0f;
  double precise = 0.0;
  bool flag = false;
  std::string word;
  engine::Vector2 size2;
  engine::Vector3 offset;
  engine::Quaternion turn;
  engine::Color tint;
  Size size = Size::Small;
  std::vector<int> numbers;
  std::vector<std::string> words;
  std::vector<Spot> spots;
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> prefab;

  // The first frame copies the referenced template, as a spawner would.
  void Update() override {
    if (engine::GameObject* original = prefab.Get(); original != nullptr && !copied_) {
      copied_ = true;
      engine::Object::Instantiate(original);
    }
  }
  void Touch() { ++number; }

 private:
  bool copied_ = false;
};

}  // namespace fuzzdata

ROBOCITY_ENUM_NAMES(fuzzdata::Size, {"Small", fuzzdata::Size::Small},
                    {"Large", fuzzdata::Size::Large});

ROBOCITY_RECORD(fuzzdata::Spot, r) {
  r.Field("name", &fuzzdata::Spot::name)
      .Field("at", &fuzzdata::Spot::at)
      .Field("count", &fuzzdata::Spot::count);
}

namespace fuzzdata {

ROBOCITY_REGISTER(FieldsOfEveryKind, t) {
  t.Field("number", &FieldsOfEveryKind::number)
      .Field("speed", &FieldsOfEveryKind::speed)
      .Field("precise", &FieldsOfEveryKind::precise)
      .Field("flag", &FieldsOfEveryKind::flag)
      .Field("word", &FieldsOfEveryKind::word)
      .Field("size2", &FieldsOfEveryKind::size2)
      .Field("offset", &FieldsOfEveryKind::offset)
      .Field("turn", &FieldsOfEveryKind::turn)
      .Field("tint", &FieldsOfEveryKind::tint)
      .Field("size", &FieldsOfEveryKind::size)
      .Field("numbers", &FieldsOfEveryKind::numbers)
      .Field("words", &FieldsOfEveryKind::words)
      .Field("spots", &FieldsOfEveryKind::spots)
      .Field("target", &FieldsOfEveryKind::target)
      .Field("button", &FieldsOfEveryKind::button)
      .Field("prefab", &FieldsOfEveryKind::prefab)
      .Method("Touch", &FieldsOfEveryKind::Touch);
}

namespace {

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

std::string Write(const std::string& relative, const std::string& text) {
  const std::filesystem::path path = Folder() / relative;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path.string();
}

// A scene that places the fuzzed template twice (by name and behind a reference), so a template
// is read, checked, copied and instantiated.
constexpr const char* kPlacingScene = R"({"objects": [
  {"name": "Canvas", "children": [{"name": "Play", "components": [{"type": "Button"}]}]},
  {"template": "Fuzzed", "name": "Placed"},
  {"name": "Holder", "components": [{"type": "FieldsOfEveryKind",
    "fields": {"prefab": {"template": "Fuzzed"}, "button": "Canvas/Play"}}]}
]})";

// A scene that a scenario script's steps can click, call and check.
constexpr const char* kScriptScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Play", "components": [{"type": "Button"}, {"type": "Text", "fields": {"text": "Go"}}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Button"}]}]},
  {"name": "Holder", "components": [{"type": "FieldsOfEveryKind"}]}
]})";

void UseScene(const std::string& file) {
  engine::SceneManager::SetBuildList(engine::BuildList::FromEntries({{-1, "S", file}}));
}

void LoadScene(const std::string& text) {
  UseScene(Write("scene.json", text));
  try {
    engine::SceneManager::LoadNow("S");
  } catch (const engine::DataError&) {
    // Nothing half-loaded stays behind.
    if (engine::Scenes::count() != 0) std::abort();
  }
}

void LoadTemplate(const std::string& text) {
  Write("templates/Fuzzed.json", text);
  UseScene(Write("scene.json", kPlacingScene));
  try {
    engine::SceneManager::LoadNow("S");
  } catch (const engine::DataError&) {
    if (engine::Scenes::count() != 0) std::abort();
  }
  try {
    (void)engine::Templates::Instantiate("Fuzzed");
  } catch (const engine::DataError&) {
  }
}

void RunScript(const std::string& text) {
  UseScene(Write("scene.json", kScriptScene));
  engine::SceneManager::LoadNow("S");
  std::optional<engine::Scenario> scenario;
  try {
    scenario = engine::Scenario::Load(Write("script.json", text));
  } catch (const engine::DataError&) {
    return;
  }
  scenario->Begin();
  (void)scenario->RunDue(0.0);
  engine::Engine::Step();
  (void)scenario->RunDue(1e9);
  (void)scenario->Finish(engine::Time::unscaledTime());
}

void LoadBuildList(const std::string& text) {
  try {
    const engine::BuildList list = engine::BuildList::Load(Write("build_list.json", text));
    for (int i = 0; i < list.sceneCount(); ++i) {
      const engine::BuildListEntry* entry = list.ByIndex(i);
      if (entry == nullptr || list.ByName(entry->name) == nullptr) std::abort();
    }
    engine::SceneManager::SetBuildList(list);
  } catch (const engine::DataError&) {
  }
}

using Loader = void (*)(const std::string&);
constexpr Loader kLoaders[] = {LoadScene, LoadTemplate, RunScript, LoadBuildList};

}  // namespace
}  // namespace fuzzdata

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetConsole(false);
  fuzzdata::Folder() = fuzzscratch::MakeFolder("data");
  std::filesystem::create_directories(fuzzdata::Folder() / "templates");
  engine::RegisterScenarioSteps();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  engine::ResetAllClassState();
  engine::Templates::SetFolder((fuzzdata::Folder() / "templates").string());
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzzdata::kLoaders[data[0] % std::size(fuzzdata::kLoaders)](text);
  engine::Engine::Step();
  engine::ResetAllClassState();
  return 0;
}
