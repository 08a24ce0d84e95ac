/*
 * Loads scenes and templates written as inline JSON and checks what is refused and what arrives in
 * the created objects. The refusals are a table of rows, each run as its own test, where the load
 * must throw a DataError that names the file and the fault and must leave nothing behind. The
 * accepting tests load a scene, find its objects by path and read the fields of their Holder and
 * Probe components, then run frames and look in the journal for ticks. Templates are written
 * first, UseScenes comes next and LoadNow last, since a load can only refer to files already in
 * place.
 */
#include "engine/data/scene_loader.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/data_error.hpp"
#include "tests/engine/scene_fixture.hpp"
#include "tests/engine/scene_test_components.hpp"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::SceneManager;

class SceneLoaderTest : public SceneTest {};

// One refused input: a scene, the templates it needs and the parts its error message must contain.
// The text in what labels the row in test output and also becomes the test's name, so it must be
// unique.
struct BadFile {
  const char* what;
  // The JSON text itself, stored as scene "S", not a name or a path.
  std::string scene;
  // Pairs of template name and JSON text, left empty when the fault needs no template file.
  std::vector<std::pair<std::string, std::string>> templates;
  // Each part is searched for on its own, so the message may change its order and the words
  // between the parts.
  std::vector<std::string> message;  // parts the error must name
};

// Builds the smallest scene with one object "A" that carries one Holder, so a row spells out only
// the faulty field. The argument is pasted in unparsed and must bring its own braces: {"number":
// "five"} lands right after "fields": and the tail then closes component, list, object, list and
// root.
std::string HolderWith(const std::string& fields) {
  return R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": )" + fields +
         "}]}]}";
}

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// BadFile. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const BadFile& row, std::ostream* out) {
  *out << row.what;
}

// SceneTest already supplies the test base class, so only the parameter interface is mixed in,
// which provides GetParam.
class BadSceneFile : public SceneTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSceneFile, IsRefusedNamingFilePathAndFieldAndCreatesNothing) {
  const BadFile& row = GetParam();
  for (const auto& [name, text] : row.templates) WriteTemplate(name, text);
  UseScenes({{"S", row.scene}});
  try {
    SceneManager::LoadNow("S");
    // FAIL returns from the test at once, so a wrongly accepted file is reported once and the
    // checks for leftovers below are skipped.
    FAIL() << "loaded";
  } catch (const engine::DataError& e) {
    std::string message = e.what();
    // Holds for every row, including those that list only a field, such as "wrong type".
    EXPECT_NE(message.find(".json"), std::string::npos) << "no file named in " << message;
    for (const std::string& part : row.message) {
      EXPECT_NE(message.find(part), std::string::npos) << "missing " << part << " in " << message;
    }
  }
  // A refused load is all or nothing: even a fault deep in a child or a template leaves no scene,
  // no object "A" and no journal entry.
  EXPECT_EQ(engine::Scenes::count(), 0);
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_TRUE(Entries("").empty());
}

const std::vector<BadFile> kBadFiles = {
    {"syntax", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}", {}, {"scenes/S.json:2:16: syntax error"}},
    {"unknown type",
     R"({"objects": [{"name": "Canvas", "children": [{"name": "Ok",
         "components": [{"type": "Buton"}]}]}]})",
     {},
     {"scenes/S.json", "\"Canvas/Ok\"", "unknown component type \"Buton\""}},
    {"unknown field", HolderWith(R"({"nmber": 1})"), {}, {"\"A\"", "field \"nmber\""}},
    {"wrong type", HolderWith(R"({"number": "five"})"), {}, {"field \"number\"", "integer"}},
    {"short vector", HolderWith(R"({"offset": [1, 2]})"), {}, {"field \"offset\"", "3"}},
    {"number beyond a float", HolderWith(R"({"speed": 1e300})"), {}, {"field \"speed\"", "range"}},
    {"vector item beyond a float",
     HolderWith(R"({"offset": [0, -4e38, 0]})"),
     {},
     {"field \"offset\"", "item 1", "range"}},
    {"bad colour", HolderWith(R"({"tint": "#12345"})"), {}, {"field \"tint\"", "#rrggbb"}},
    {"enum name", HolderWith(R"({"mood": "Happy"})"), {}, {"field \"mood\"", "\"Happy\""}},
    {"array item", HolderWith(R"({"numbers": [1, "x"]})"), {}, {"field \"numbers\"", "item 1"}},
    {"record field",
     HolderWith(R"({"spawns": [{"nam": "x"}]})"),
     {},
     {"field \"spawns\"", "unknown field \"nam\""}},
    {"missing target",
     HolderWith(R"({"target": "Nope/There"})"),
     {},
     {"field \"target\"", "no object \"Nope/There\""}},
    {"target lacks component",
     HolderWith(R"({"probe": "A"})"),
     {},
     {"field \"probe\"", "no component"}},
    {"unknown key", R"({"objects": [{"name": "A", "activ": false}]})", {}, {"\"A\"", "\"activ\""}},
    {"transform",
     R"({"objects": [{"name": "A", "transform": {"position": "up"}}]})",
     {},
     {"\"A\"", "transform.position"}},
    {"enabled",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": 1}]}]})",
     {},
     {"\"A\"", "\"enabled\""}},
    {"unknown template",
     R"({"objects": [{"name": "A", "template": "Missing"}]})",
     {},
     {"scenes/S.json", "\"A\"", "template \"Missing\""}},
    {"bad template field",
     R"({"objects": [{"name": "Root", "children": [{"template": "Turret", "name": "A"}]}]})",
     {{"Turret",
       R"({"name": "Turret", "children": [{"name": "Gun", "components": [
           {"type": "Holder", "fields": {"number": "x"}}]}]})"}},
     {"templates/Turret.json", "\"Turret/Gun\"", "field \"number\""}},
    {"template path outside the template",
     R"({"objects": [{"name": "Outside"}, {"template": "Turret", "name": "A"}]})",
     {{"Turret",
       R"({"name": "Turret", "components": [{"type": "Holder", "fields": {"target": "Outside"}}]})"}},
     {"templates/Turret.json", "field \"target\"", "no object \"Outside\" in template"}},
    {"bad template behind a reference",
     HolderWith(R"({"prefab": {"template": "Shell"}})"),
     {{"Shell",
       R"({"name": "Shell", "components": [{"type": "Holder", "fields": {"speed": "fast"}}]})"}},
     {"templates/Shell.json", "\"Shell\"", "field \"speed\""}},
    {"template in itself",
     R"({"objects": [{"template": "Loop", "name": "A"}]})",
     {{"Loop", R"({"name": "Loop", "children": [{"template": "Loop"}]})"}},
     {"places itself"}},
};

// GoogleTest accepts only letters, digits and underscores in a parameter name and needs each name
// to be unique. "unknown type" becomes unknown_type, so two rows that differ only in punctuation
// or spaces would clash.
INSTANTIATE_TEST_SUITE_P(Rows, BadSceneFile, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
  std::string name = info.param.what;
  for (char& c : name) {
    // The cast matters because isalnum is undefined for a negative char.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

// The three references name the same child in three forms: a component, an object and a transform.
// Their paths start with the template's own root name, which must still lead to the right Gun once
// a placed copy is renamed.
constexpr const char* kTurret = R"({
  "name": "Turret",
  "tag": "Enemy",
  "components": [{"type": "Holder", "fields": {"probe": "Turret/Gun", "target": "Turret/Gun",
                                               "pivot": "Turret/Gun"}}],
  "children": [{"name": "Gun", "components": [{"type": "Probe", "fields": {"label": "gun"}}]}]
})";

// Loads one scene that uses every field form at once, then follows the references from the scene
// into placed templates and from a prototype into its copy.
TEST_F(SceneLoaderTest, FieldsOfEveryKindReferencesAndTemplatesArriveBeforeAwake) {
  WriteTemplate("Turret", kTurret);
  // "A" refers to Group/Two, which stands later in the file, so references can only be resolved
  // once all objects exist. Vectors are given both as arrays and as objects with named members.
  UseScenes({{"S", R"({"objects": [
    {"name": "A", "tag": "Player", "layer": "UI",
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "Holder", "fields": {
       "number": 7, "speed": 2.5, "flag": true, "word": "hi", "size": {"x": 3},
       "offset": {"x": 1, "y": 2, "z": 3}, "turn": [0, 0, 90], "tint": "#ff000080", "mood": 2,
       "numbers": [1, 2, 3], "spawns": [{"name": "north", "at": [0, 0, 5], "count": 4}],
       "target": "Group/Two", "probe": "Group/Two", "prefab": {"template": "Turret"},
       "pivot": "Group"}}]},
    {"name": "Group", "active": false, "children": [
      {"name": "Two", "components": [{"type": "Probe", "fields": {"label": "two"}}]}]},
    {"template": "Turret", "name": "Left", "transform": {"position": [-5, 0, 0]}},
    {"template": "Turret", "name": "Right", "tag": "Untagged"}
  ]})"}});
  SceneManager::LoadNow("S");

  GameObject* a = GameObject::Find("A");
  ASSERT_NE(a, nullptr);
  auto* holder = a->GetComponent<Holder>();
  EXPECT_EQ(a->tag(), "Player");
  // The layer name "UI" is turned into its index.
  EXPECT_EQ(a->layer(), 5);
  EXPECT_EQ(a->transform()->localPosition(), engine::Vector3(1, 2, 3));
  EXPECT_EQ(a->transform()->localRotation(), engine::Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(a->transform()->localScale(), engine::Vector3(2, 2, 2));
  EXPECT_EQ(holder->number, 7);
  EXPECT_FLOAT_EQ(holder->speed, 2.5f);
  EXPECT_TRUE(holder->flag);
  EXPECT_EQ(holder->word, "hi");
  // Only x is given, and the missing y reads as 0.
  EXPECT_EQ(holder->size, engine::Vector2(3, 0));
  EXPECT_EQ(holder->offset, engine::Vector3(1, 2, 3));
  EXPECT_EQ(holder->turn, engine::Quaternion::Euler(0, 0, 90));
  // The last two hex digits are the alpha: 80 is 128, so 128 / 255.
  EXPECT_EQ(holder->tint, engine::Color(1, 0, 0, 128 / 255.0f));
  // An enum field also accepts its number, here 2.
  EXPECT_EQ(holder->mood, Mood::Angry);
  EXPECT_EQ(holder->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(holder->spawns.size(), 1u);
  EXPECT_EQ(holder->spawns[0].name, "north");
  EXPECT_EQ(holder->spawns[0].at, engine::Vector3(0, 0, 5));
  EXPECT_EQ(holder->spawns[0].count, 4);
  EXPECT_TRUE(holder->awakeSawTarget) << "references are set before Awake";
  ASSERT_TRUE(holder->target);
  EXPECT_EQ(holder->target->path(), "Group/Two");
  EXPECT_FALSE(holder->target->activeInHierarchy()) << "inactive objects are found by path";
  EXPECT_EQ(holder->probe->label, "two");
  // Every object has a Transform to refer to, components of its own or none.
  EXPECT_EQ(holder->pivot.Get(), holder->target->transform()->parent());

  // Each placed template's own paths lead to its own parts.
  GameObject* left = GameObject::Find("Left");
  GameObject* right = GameObject::Find("Right");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->tag(), "Enemy");
  // A key given where the template is placed overrides the template's own. Left gives no tag and
  // keeps "Enemy".
  EXPECT_EQ(right->tag(), "Untagged");
  EXPECT_EQ(left->transform()->position(), engine::Vector3(-5, 0, 0));
  // The template wrote "Turret/Gun", but the reference follows the placed object, whose root is
  // now called Left.
  EXPECT_EQ(left->GetComponent<Holder>()->target->path(), "Left/Gun");
  EXPECT_EQ(left->GetComponent<Holder>()->pivot->gameObject()->path(), "Left/Gun");
  EXPECT_EQ(right->GetComponent<Holder>()->probe->gameObject()->path(), "Right/Gun");

  // A template reference is a sleeping prototype that Instantiate copies awake.
  ASSERT_TRUE(holder->prefab);
  EXPECT_FALSE(holder->prefab->activeInHierarchy());
  GameObject* copy = engine::Object::Instantiate(holder->prefab.Get(), engine::Vector3(0, 0, 9),
                                                 engine::Quaternion::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(copy->scene(), SceneManager::GetActiveScene());
  EXPECT_EQ(copy->name(), "Turret(Clone)");
  EXPECT_EQ(copy->transform()->position(), engine::Vector3(0, 0, 9));
  EXPECT_EQ(copy->GetComponent<Holder>()->target.Get(),
            copy->transform()->Find("Gun")->gameObject())
      << "a copy's references lead to its own parts";
  auto* copiedGun = copy->transform()->Find("Gun")->GetComponent<Probe>();
  ASSERT_NE(copiedGun, nullptr);
  EXPECT_TRUE(copiedGun->isActiveAndEnabled());
  // Left and Right each bring one Gun. The prototype behind the reference is asleep and adds none.
  std::size_t sceneGuns = 2;
  Frames(10);
  // The copy was made before the first frame, so all three guns tick in step and the total is a
  // multiple of 3. Zero would pass this check as well, which is why the next one asks for more
  // than none.
  EXPECT_EQ(Entries("tick gun").size() % (sceneGuns + 1), 0u) << "the copy ticks with the others";
  EXPECT_GT(Entries("tick gun").size(), 0u);
  EXPECT_TRUE(Entries("tick two").empty()) << "Group is inactive";
  // The streamed text is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A template may refer to itself through a field, because the reference leads to one shared
// prototype. Placing itself as a child would never end and is refused in the table above.
TEST_F(SceneLoaderTest, TemplateThatNamesItselfLoadsAndCopies) {
  WriteTemplate("Shell", R"({"name": "Shell", "components": [
    {"type": "Holder", "fields": {"prefab": {"template": "Shell"}, "number": 3}}]})");
  UseScenes({{"S", R"({"objects": [{"template": "Shell"}]})"}});
  SceneManager::LoadNow("S");
  auto* placed = GameObject::Find("Shell")->GetComponent<Holder>();
  ASSERT_TRUE(placed->prefab);
  // The prototype's own field leads back to the prototype, so no second one is made.
  EXPECT_EQ(placed->prefab->GetComponent<Holder>()->prefab.Get(), placed->prefab.Get());
  GameObject* copy = engine::Object::Instantiate(placed->prefab.Get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Holder>()->number, 3);
  // Unlike a reference to a child, which moves to the copy's own part, a template reference in a
  // copy still leads to the prototype.
  EXPECT_EQ(copy->GetComponent<Holder>()->prefab.Get(), placed->prefab.Get());
}

TEST_F(SceneLoaderTest, InstantiateByTemplateNamePlacesAnAwakeCopy) {
  WriteTemplate("Turret", kTurret);
  UseScenes({{"S", R"({"objects": [{"name": "Spawner"}]})"}});
  SceneManager::LoadNow("S");
  // The scene does not mention Turret, so the template is found by its name alone.
  GameObject* turret = engine::Templates::Instantiate("Turret", engine::Vector3(4, 0, 0),
                                                      engine::Quaternion::Euler(0, 180, 0));
  ASSERT_NE(turret, nullptr);
  EXPECT_EQ(turret->transform()->position(), engine::Vector3(4, 0, 0));
  EXPECT_EQ(turret->transform()->rotation(), engine::Quaternion::Euler(0, 180, 0));
  EXPECT_EQ(turret->scene(), SceneManager::GetActiveScene());
  EXPECT_EQ(turret->GetComponent<Holder>()->target.Get(),
            turret->transform()->Find("Gun")->gameObject());
  Frames(10);
  EXPECT_GT(Entries("tick gun").size(), 0u);

  // Here a failure gives null and one error line, where LoadNow would throw.
  EXPECT_EQ(engine::Templates::Instantiate("Nothing"), nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("templates/Nothing.json"), std::string::npos) << Errors()[0];
  EXPECT_EQ(engine::Templates::Instantiate("../scenes/S"), nullptr) << "template names are plain";
}

}  // namespace
}  // namespace enginetest
