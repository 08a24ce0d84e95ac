/*
 * Exercises components as data: found by name, filled from JSON, called by method name, cloned,
 * parented and looked up. The ROBOCITY_REGISTER blocks put type descriptions in a registry, where
 * the tests look up fields and methods by string. Spawner covers plain value types, Turret covers
 * references that must be redirected on cloning, and Unique a type that cannot be cloned. The
 * cloning test needs values to be copied before Awake runs, which Spawner's Awake note makes
 * visible.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using enginetest::Entries;
using enginetest::Note;

class Spawner : public Behaviour {
 public:
  // The speed in the note shows which value was set when Awake ran: 2.500000 is the default,
  // 7.000000 a copied one.
  void Awake() override { Note(name() + ".Awake speed=" + std::to_string(speed)); }
  void Start() override { Note(name() + ".Start"); }
  // Boost adds to speed, while the other three setters assign. Between them the four take a float,
  // a string, a bool and an int.
  void Boost(float by) { speed += by; }
  void Label(std::string text) { label = std::move(text); }
  void Arm(bool on) { armed = on; }
  void Level(int n) { level = n; }

  int level = 1;
  float speed = 2.5f;
  bool armed = false;
  std::string label = "none";
};

ROBOCITY_REGISTER(Spawner, t) {
  t.Field("level", &Spawner::level)
      .Field("speed", &Spawner::speed)
      .Field("armed", &Spawner::armed)
      .Field("label", &Spawner::label)
      .Method("Boost", &Spawner::Boost)
      .Method("Label", &Spawner::Label)
      .Method("Arm", &Spawner::Arm)
      .Method("Level", &Spawner::Level);
}

// Holds something that cannot be copied, so Instantiate has to leave it out.
class Unique : public Behaviour {
 public:
  std::unique_ptr<int> value = std::make_unique<int>(1);
};

// Aims with a barrel inside its own hierarchy and a target outside it.
class Part : public Behaviour {};
class Turret : public Behaviour {
 public:
  engine::Ref<Part> barrel;
  engine::Ref<Part> target;
  engine::Ref<Turret> self;
  std::vector<engine::Ref<Part>> parts;
};

}  // namespace

// Reading references from scene data is not what these tests are about: stand-in codecs for
// this file's own types only.
template <>
struct engine::FieldCodec<engine::Ref<Part>> {
  // Returning text means failure, as an empty FieldError means success. These specialisations sit
  // outside the unnamed namespace because C++ wants them in a namespace that encloses the
  // template, and ahead of Turret's registration because that is what first uses them.
  static FieldError Read(const nlohmann::json&, Ref<Part>&, FieldContext&) { return "unused"; }
};
template <>
struct engine::FieldCodec<engine::Ref<Turret>> {
  static FieldError Read(const nlohmann::json&, Ref<Turret>&, FieldContext&) { return "unused"; }
};
template <>
struct engine::FieldCodec<std::vector<engine::Ref<Part>>> {
  static FieldError Read(const nlohmann::json&, std::vector<Ref<Part>>&, FieldContext&) {
    return "unused";
  }
};

namespace {

ROBOCITY_REGISTER(Turret, t) {
  t.Field("barrel", &Turret::barrel)
      .Field("target", &Turret::target)
      .Field("self", &Turret::self)
      .Field("parts", &Turret::parts);
}

namespace demo {
class Scoped : public Behaviour {};
}  // namespace demo
// Registered with no fields, under the plain name "Scoped" without the namespace, which is what
// lets other::Scoped collide with it.
ROBOCITY_REGISTER(demo::Scoped, t) {}

namespace other {
class Scoped : public Behaviour {};
}  // namespace other

class ObjectModel : public enginetest::EngineTest {};

TEST_F(ObjectModel, RegisteredTypesAreMadeByNameAndFilledFieldByField) {
  const engine::ComponentType* type = engine::Registry::Find("Spawner");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(engine::Registry::Find("Scoped"), &engine::ComponentTypeOf<demo::Scoped>());
  EXPECT_EQ(engine::Registry::Find("Nope"), nullptr);
  // A second type under a taken name is refused with an error line; the first keeps it.
  engine::TypeRegistration<other::Scoped> clash("Scoped", nullptr);
  EXPECT_EQ(engine::Registry::Find("Scoped"), &engine::ComponentTypeOf<demo::Scoped>());
  // Exactly one line, so the failed Find("Nope") above logged nothing; an unknown type becomes an
  // error when something tries to add it.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("other::Scoped"), std::string::npos) << Errors()[0];
  log->Clear();

  GameObject* go = GameObject::Create("S");
  auto* s = dynamic_cast<Spawner*>(go->AddComponent("Spawner"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(go->GetComponent("Spawner"), s);
  EXPECT_EQ(go->AddComponent("Nope"), nullptr);
  EXPECT_EQ(Errors().size(), 1u);

  struct Row {
    const char* field;
    nlohmann::json value;
    bool ok;
  };
  // Rows run in order on one component. An int takes 2.0 because it is whole, but not 2.5, text,
  // or 1e12, which is past the int maximum of 2147483647. A float takes an integer but not a bool,
  // and a bool does not take 1.
  const Row rows[] = {
      {"level", 3, true},      {"level", 2.0, true},   {"level", 2.5, false},
      {"level", "3", false},   {"level", 1e12, false}, {"speed", 4, true},
      {"speed", true, false},  {"armed", true, true},  {"armed", 1, false},
      {"label", "boss", true}, {"label", 7, false},
  };
  for (const Row& row : rows) {
    const engine::FieldEntry* field = type->FindField(row.field);
    ASSERT_NE(field, nullptr) << row.field;
    engine::FieldContext ctx{"scene.json", "S", row.field, nullptr};
    engine::FieldError error = field->read(*s, row.value, ctx);
    EXPECT_EQ(!error.has_value(), row.ok) << row.field << " = " << row.value.dump();
  }
  // Rejected reads leave the field alone: level went 1, 3, 2 and then kept 2 through three
  // refusals.
  EXPECT_EQ(s->level, 2);
  EXPECT_FLOAT_EQ(s->speed, 4.0f);
  EXPECT_TRUE(s->armed);
  EXPECT_EQ(s->label, "boss");
  EXPECT_EQ(type->FindField("missing"), nullptr);
}

TEST_F(ObjectModel, MethodsByNameTakeTheirOneArgument) {
  auto* s = GameObject::Create("S")->AddComponent<Spawner>();
  const engine::ComponentType& type = s->type();
  // Names come back in alphabetical order, not in the order of registration.
  EXPECT_EQ(type.MethodNames(), (std::vector<std::string>{"Arm", "Boost", "Label", "Level"}));
  EXPECT_EQ(type.FindMethod("Boost")->arg, engine::ArgKind::Float);
  type.FindMethod("Boost")->call(*s, 1.5f);
  type.FindMethod("Label")->call(*s, std::string("hi"));
  type.FindMethod("Arm")->call(*s, true);
  type.FindMethod("Level")->call(*s, 9);
  EXPECT_FLOAT_EQ(s->speed, 4.0f);
  EXPECT_EQ(s->label, "hi");
  EXPECT_TRUE(s->armed);
  EXPECT_EQ(s->level, 9);
}

TEST_F(ObjectModel, InstantiateCopiesTheHierarchyAndItsComponents) {
  GameObject* robot = GameObject::Create("Robot");
  robot->SetTag("RobotAI");
  robot->SetLayer(8);
  auto* spawner = robot->AddComponent<Spawner>();
  spawner->speed = 7.0f;
  GameObject* arm = GameObject::Create("Arm");
  arm->transform()->SetParent(robot->transform());
  arm->transform()->SetLocalPosition({1, 0, 0});
  arm->AddComponent<Spawner>()->label = "arm";
  GameObject* hiddenPart = GameObject::Create("Hidden");
  hiddenPart->transform()->SetParent(robot->transform());
  hiddenPart->SetActive(false);
  // Its refusal costs one error line and this component; the rest of the robot is still copied.
  robot->AddComponent<Unique>();
  enginetest::Journal().clear();

  GameObject* copy =
      engine::Object::Instantiate(robot, Vector3(0, 0, 10), Quaternion::Euler(0, 90, 0));

  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, robot);
  EXPECT_EQ(copy->name(), "Robot(Clone)");
  EXPECT_EQ(copy->tag(), "RobotAI");
  EXPECT_EQ(copy->layer(), 8);
  EXPECT_EQ(copy->GetComponent<Spawner>()->speed, 7.0f);
  EXPECT_EQ(copy->transform()->childCount(), 2);
  engine::Transform* copiedArm = copy->transform()->Find("Arm");
  ASSERT_NE(copiedArm, nullptr);
  EXPECT_EQ(copiedArm->GetComponent<Spawner>()->label, "arm");
  // The arm sits 1 unit along the copy's right, which the 90 degree turn points along -z.
  EXPECT_EQ(copiedArm->position(), Vector3(0, 0, 9));
  EXPECT_FALSE(copy->transform()->Find("Hidden")->gameObject()->activeSelf());
  EXPECT_EQ(copy->GetComponent<Unique>(), nullptr);
  EXPECT_EQ(Errors().size(), 1u);
  // The copy wakes up whole, with its copied field values, top-down.
  EXPECT_EQ(enginetest::Journal(), (std::vector<std::string>{"Robot(Clone).Awake speed=7.000000",
                                                             "Arm.Awake speed=2.500000"}));
  EXPECT_EQ(robot->transform()->childCount(), 2);

  // Given a component, Instantiate clones the whole object that owns it and returns the component
  // that sits on the clone.
  Spawner* fromComponent =
      engine::Object::Instantiate(spawner, Vector3::zero(), Quaternion::identity());
  ASSERT_NE(fromComponent, nullptr);
  EXPECT_NE(fromComponent, spawner);
  EXPECT_EQ(fromComponent->gameObject()->name(), "Robot(Clone)");
}

TEST_F(ObjectModel, ReferencesInsideACopiedHierarchyPointAtTheCopies) {
  auto* enemy = GameObject::Create("Enemy")->AddComponent<Part>();
  GameObject* turretObject = GameObject::Create("Turret");
  GameObject* barrelObject = GameObject::Create("Barrel");
  barrelObject->transform()->SetParent(turretObject->transform());
  auto* barrel = barrelObject->AddComponent<Part>();
  auto* turret = turretObject->AddComponent<Turret>();
  turret->barrel = barrel;
  turret->target = enemy;
  turret->self = turret;
  turret->parts = {barrel, enemy};

  // References into the source hierarchy are redirected to the matching copy, and those pointing
  // outside it stay as they are: barrel and self change, enemy does not. List elements are decided
  // one by one.
  GameObject* copy = engine::Object::Instantiate(turretObject);
  auto* copied = copy->GetComponent<Turret>();
  Part* copiedBarrel = copy->transform()->Find("Barrel")->GetComponent<Part>();

  ASSERT_NE(copiedBarrel, nullptr);
  EXPECT_EQ(copied->barrel.Get(), copiedBarrel);
  EXPECT_EQ(copied->target.Get(), enemy);
  EXPECT_EQ(copied->self.Get(), copied);
  EXPECT_EQ(copied->parts[0].Get(), copiedBarrel);
  EXPECT_EQ(copied->parts[1].Get(), enemy);
  EXPECT_EQ(turret->barrel.Get(), barrel);  // the original is untouched
}

TEST_F(ObjectModel, ParentingKeepsWorldOrLocalPlacement) {
  // With a 90 degree turn about y, local forward (0,0,1) points along world +x and local right
  // along world -z. The scale of 2 doubles local offsets.
  GameObject* base = GameObject::Create("Base");
  base->transform()->SetPosition({10, 0, 0});
  base->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  base->transform()->SetLocalScale({2, 2, 2});

  GameObject* kept = GameObject::Create("Kept");
  kept->transform()->SetPosition({10, 0, 5});
  // Keeps the world placement and recomputes the local one. The world offset (0,0,5) is 5 units
  // against the base's right, so local x is -5 / 2 = -2.5. lossyScale stays 1, which takes a local
  // scale of 0.5.
  kept->transform()->SetParent(base->transform(), true);
  EXPECT_EQ(kept->transform()->position(), Vector3(10, 0, 5));
  EXPECT_EQ(kept->transform()->localPosition(), Vector3(-2.5f, 0, 0));
  EXPECT_EQ(kept->transform()->lossyScale(), Vector3::one());

  GameObject* local = GameObject::Create("Local");
  local->transform()->SetPosition({0, 0, 1});
  // Keeps the local numbers and lets the world placement change: 1 unit forward becomes 2 along
  // world +x, so 10 + 2 = 12. Its axes turn with the base.
  local->transform()->SetParent(base->transform(), false);
  EXPECT_EQ(local->transform()->localPosition(), Vector3(0, 0, 1));
  EXPECT_EQ(local->transform()->position(), Vector3(12, 0, 0));
  EXPECT_EQ(local->transform()->forward(), Vector3(1, 0, 0));
  EXPECT_EQ(local->transform()->right(), Vector3(0, 0, -1));
  EXPECT_EQ(local->transform()->up(), Vector3(0, 1, 0));

  // A parent inside the object's own hierarchy is refused.
  base->transform()->SetParent(local->transform());
  // Local is a child of base, so accepting it would close a loop that a walk up the hierarchy
  // could never leave.
  EXPECT_EQ(base->transform()->parent(), nullptr);
  EXPECT_EQ(Errors().size(), 1u);

  // Detaching with the flag left out keeps the world position, so the default acts like passing
  // true.
  local->transform()->SetParent(nullptr);
  EXPECT_EQ(local->transform()->position(), Vector3(12, 0, 0));
  EXPECT_EQ(base->transform()->childCount(), 1);
  EXPECT_EQ(base->transform()->GetChild(0), kept->transform());
  EXPECT_EQ(base->transform()->GetChild(1), nullptr);
}

TEST_F(ObjectModel, ComponentLookupsUpAndDownTheHierarchy) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid");
  GameObject* leaf = GameObject::Create("Leaf");
  mid->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(mid->transform());
  auto* atRoot = root->AddComponent<Spawner>();
  auto* atLeaf = leaf->AddComponent<Spawner>();
  auto* second = leaf->AddComponent<Spawner>();

  // The upward search starts at the object itself, and with two candidates on one object the first
  // added is returned. Mid has none, so its search goes on to the root.
  EXPECT_EQ(leaf->GetComponentInParent<Spawner>(), atLeaf);
  EXPECT_EQ(mid->GetComponentInParent<Spawner>(), atRoot);
  EXPECT_EQ(mid->GetComponentInChildren<Spawner>(), atLeaf);
  EXPECT_EQ(leaf->GetComponents<Spawner>(), (std::vector<Spawner*>{atLeaf, second}));
  EXPECT_EQ(root->GetComponentsInChildren<Spawner>().size(), 3u);
  leaf->SetActive(false);
  // The downward search passes over inactive objects unless the flag asks for them.
  EXPECT_EQ(mid->GetComponentInChildren<Spawner>(), nullptr);
  EXPECT_EQ(mid->GetComponentInChildren<Spawner>(true), atLeaf);
  EXPECT_EQ(atLeaf->GetComponent<engine::Transform>(), leaf->transform());
}

}  // namespace
