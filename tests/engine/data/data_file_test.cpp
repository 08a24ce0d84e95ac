// Every kind of data file the game reads refuses JSON it cannot hold with a DataError naming the
// file, and for text that does not parse its line and column: a syntax error, a number too large
// for a double, nesting too deep for the reader's stack and a file too large (or one that never
// ends) alike. Messages quote a value cut short. The typed reads name the field and the range.
#include "engine/data/data_error.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/animation/animator_controller.hpp"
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
      {"animator", "Robot.animator.json",
       [this](const std::string& text) {
         (void)engine::AnimatorController::Load(Write("Robot.animator.json", text));
       }},
  };
  struct Input {
    const char* what;
    const char* text;  // nullptr: made below
    std::string message;
  };
  const Input inputs[] = {
      {"number too large for a double", "[1e309]", "number overflow"},
      {"number overflow inside an object", R"({"objects": [{"name": "A", "tag": -1e400}]})",
       "number overflow"},
      {"syntax error", "{\"objects\": [\n  ,]}", ":2:3: syntax error"},
      // 100,000 levels (200 KB) overflowed the stack of every recursive walk after the parser.
      {"nested 100,000 levels", nullptr, ":1:257: nested deeper than 256 levels"},
      {"a long bad token quoted short", nullptr, "last read: '\"" + std::string(79, 'x') + "...'"},
  };
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string longToken = "{\"objects\": [\"" + std::string(100000, 'x') + "\\u12";
  for (const Row& kind : kinds) {
    for (const Input& input : inputs) {
      SCOPED_TRACE(std::string(kind.kind) + ", " + input.what);
      try {
        kind.load(input.text != nullptr                               ? input.text
                  : input.message.find("nested") != std::string::npos ? deep
                                                                      : longToken);
        ADD_FAILURE() << "accepted";
      } catch (const engine::DataError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find((root / kind.file).string()), std::string::npos)
            << "file not named in " << message;
        EXPECT_NE(message.find(input.message), std::string::npos) << message;
        EXPECT_LT(message.size(), 400u) << message;
      }
      EXPECT_EQ(engine::GameObject::Find("A"), nullptr);
      engine::Templates::ResetClassState();
    }
  }
}

// A device that never ends, given as a build list or a scene script, is refused at the size limit
// instead of being read until memory runs out.
TEST(JsonFileTest, AFileThatNeverEndsIsRefusedAtTheSizeLimit) {
  for (const auto& load :
       std::vector<std::function<void()>>{[] { (void)engine::BuildList::Load("/dev/zero"); },
                                          [] { (void)engine::Scenario::Load("/dev/zero"); }}) {
    try {
      load();
      ADD_FAILURE() << "accepted";
    } catch (const engine::DataError& e) {
      EXPECT_NE(std::string(e.what()).find("/dev/zero: larger than"), std::string::npos)
          << e.what();
    }
  }
}

TEST(JsonFileTest, TypedReadsNameTheFieldAndRangeInsteadOfThrowingTheLibrarysError) {
  using nlohmann::json;
  struct Case {
    const char* what;
    std::function<void()> read;
    std::string message;  // empty: the read succeeds
  };
  const json big = json::parse("99999999999");
  const Case cases[] = {
      {"int too large", [&] { (void)engine::ReadInteger<int>(big, "f.json:3", "int"); },
       "f.json:3: \"int\" must be an integer from -2147483648 to 2147483647, got 99999999999"},
      {"port past 16 bits",
       [] { (void)engine::ReadInteger<int>(json(4294967297LL), "s", "port", 0, 65535); },
       "s: \"port\" must be an integer from 0 to 65535"},
      {"unsigned past int64",
       [] { (void)engine::ReadInteger<int>(json(18446744073709551615ULL), "s", "n"); },
       "\"n\" must be an integer"},
      {"negative into unsigned",
       [] { (void)engine::ReadInteger<std::uint16_t>(json(-1), "s", "n"); }, "from 0 to 65535"},
      {"fraction", [] { (void)engine::ReadInteger<int>(json(1.5), "s", "n"); }, "got 1.5"},
      {"whole float", [] { EXPECT_EQ(engine::ReadInteger<int>(json(3.0), "s", "n"), 3); }, ""},
      {"string for a bool", [] { (void)engine::ReadBool(json("yes"), "r:2", "answers"); },
       "r:2: \"answers\" must be true or false, got \"yes\""},
      {"number out of range", [] { (void)engine::ReadNumber(json(1e300), "", "dt", 0.0, 1.0); },
       "\"dt\" must be a number from 0 to 1, got 1e+300"},
      {"long value quoted short",
       [] { (void)engine::ReadString(json(std::vector<int>(10000, 7)), "s", "name"); },
       "got [7,7,7,"},
      {"missing member", [] { (void)engine::Member(json::object(), "s", "key"); },
       "s: \"key\" must be given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.read();
      EXPECT_TRUE(c.message.empty()) << "accepted";
    } catch (const engine::DataError& e) {
      const std::string message = e.what();
      EXPECT_FALSE(c.message.empty()) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      EXPECT_LT(message.size(), 200u) << message;
    }
  }
}

}  // namespace
}  // namespace enginetest
