// Every kind of data file the game reads refuses JSON it cannot hold with a DataError naming the
// file: a syntax error and a number too large for a double alike.
#include "engine/data/data_error.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/build_list.hpp"
#include "engine/scenario/scenario.hpp"
#include "tests/engine/scene_fixture.hpp"

namespace enginetest {
namespace {

using engine::SceneManager;

class DataFileTest : public SceneTest {};

TEST_F(DataFileTest, EveryKindRefusesBadJsonNamingTheFile) {
  struct Row {
    const char* kind;
    const char* file;  // the file the message must name, below the test's folder
    // Writes `text` as a file of this kind and loads it.
    std::function<void(const std::string& text)> load;
  };
  const Row kinds[] = {
      {"scene", "scenes/S.json",
       [this](const std::string& text) {
         UseScenes({{"S", text}});
         SceneManager::LoadNow("S");
       }},
      {"template", "templates/Big.json",
       [this](const std::string& text) {
         WriteTemplate("Big", text);
         UseScenes({{"S", R"({"objects": [{"template": "Big", "name": "A"}]})"}});
         SceneManager::LoadNow("S");
       }},
      {"build list", "build_list.json",
       [this](const std::string& text) {
         (void)engine::BuildList::Load(Write("build_list.json", text));
       }},
      {"scenario script", "script.json",
       [this](const std::string& text) {
         (void)engine::Scenario::Load(Write("script.json", text));
       }},
  };
  struct Input {
    const char* what;
    const char* text;
    const char* message;
  };
  const Input inputs[] = {
      {"number too large for a double", "[1e309]", "number overflow"},
      {"number overflow inside an object", R"({"objects": [{"name": "A", "tag": -1e400}]})",
       "number overflow"},
      {"syntax error", "{\"objects\": [\n,]}", "line 2"},
  };
  for (const Row& kind : kinds) {
    for (const Input& input : inputs) {
      SCOPED_TRACE(std::string(kind.kind) + ", " + input.what);
      try {
        kind.load(input.text);
        ADD_FAILURE() << "accepted";
      } catch (const engine::DataError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find((root / kind.file).string()), std::string::npos)
            << "file not named in " << message;
        EXPECT_NE(message.find(input.message), std::string::npos) << message;
      }
      EXPECT_EQ(engine::GameObject::Find("A"), nullptr);
      engine::Templates::ResetClassState();
    }
  }
}

}  // namespace
}  // namespace enginetest
