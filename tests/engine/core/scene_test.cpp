/*
 * Checks which scene a game object belongs to, what goes away when a scene is unloaded, and what
 * the find calls can see. The tests advance the engine's clock themselves and count the notes left
 * by a component's repeating calls, which shows whose calls are still running. The first scene
 * created becomes the active one, and objects created without a scene land there, so the order of
 * the creating and activating calls decides where everything lives.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace {

using engine::Behaviour;
using engine::Engine;
using engine::GameObject;
using engine::Scene;
using engine::Scenes;
using enginetest::Entries;
using enginetest::Note;

class Keeper : public Behaviour {
 public:
  // Starts two independent repeats with the same 0.1 s period, one a coroutine and one a call by
  // method name, so a test can tell whether unloading ends both kinds.
  void Start() override {
    StartCoroutine(Beat());
    InvokeRepeating("Call", 0.1f, 0.1f);
  }
  void OnDestroy() override { Note(name() + " destroyed"); }
  void Call() { Note(name() + " call"); }
  // Never returns by itself; the beats end only when the engine drops the coroutine along with its
  // object.
  engine::Routine Beat() {
    while (true) {
      co_await engine::WaitForSeconds{0.1f};
      Note(name() + " beat");
    }
  }
};
// InvokeRepeating is given the method as a string, and this entry ties that string to the member
// function.
ROBOCITY_REGISTER(Keeper, t) {
  t.Method("Call", &Keeper::Call);
}

class Marker : public Behaviour {};

class SceneContainer : public enginetest::EngineTest {};

TEST_F(SceneContainer, UnloadDropsItsObjectsWithTheirCallsWhileSurvivorsKeepTheirs) {
  Scene first = Scenes::Create("First", 1, "assets/scenes/first.json");
  EXPECT_EQ(Scenes::GetActive(), first);
  // Held through a Ref because the object is destroyed below: the Ref then tests false, where a
  // raw pointer would dangle.
  engine::Ref<GameObject> local = GameObject::Create("Local");
  local->AddComponent<Keeper>();
  GameObject* survivor = GameObject::Create("Survivor");
  survivor->AddComponent<Keeper>();
  engine::Object::DontDestroyOnLoad(survivor);
  EXPECT_EQ(survivor->scene(), Scenes::Persistent());
  // By 0.25 s the repeats have fired at 0.1 and 0.2, hence two beats.
  Engine::Run(0.25);
  EXPECT_EQ(Entries("Local beat").size(), 2u);

  Scene second = Scenes::Create("Second", 2);
  Scenes::SetActive(second);
  Scenes::Unload(first);

  EXPECT_FALSE(local);
  EXPECT_FALSE(first.IsValid());
  EXPECT_EQ(Entries("Local destroyed").size(), 1u);
  // The persistent scene holds the survivor but isn't listed among the loaded ones.
  EXPECT_EQ(Scenes::Loaded(), std::vector<Scene>{second});
  // The argument is the time to run up to, not a further stretch: the survivor's two beats so far
  // plus those at 0.3 to 0.9 make nine, while another full second would end at 1.25 s and give
  // twelve.
  Engine::Run(1.0);
  EXPECT_EQ(Entries("Local beat").size(), 2u);
  EXPECT_EQ(Entries("Local call").size(), 2u);
  EXPECT_EQ(Entries("Survivor beat").size(), 9u);  // 0.1 .. 0.9 s
  EXPECT_EQ(Entries("Survivor call").size(), 9u);
  EXPECT_EQ(GameObject::Find("Survivor"), survivor);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneContainer, ScenesSideBySideAndTheActiveOne) {
  Scene menu = Scenes::Create("Menu", 4);
  Scene house = Scenes::Create("HouseAd", 3);
  EXPECT_EQ(Scenes::GetActive(), menu);  // loading beside does not change the active scene
  EXPECT_EQ(Scenes::count(), 2);
  EXPECT_EQ(Scenes::FindByBuildIndex(3), house);
  EXPECT_EQ(Scenes::FindByName("Menu"), menu);
  // The persistent scene can't be made active; the call refuses and returns false.
  EXPECT_FALSE(Scenes::SetActive(Scenes::Persistent()));

  GameObject* inMenu = GameObject::Create("Panel");
  GameObject* inHouse = GameObject::Create("Picture", house);
  EXPECT_EQ(inMenu->scene().name(), "Menu");
  EXPECT_EQ(inHouse->scene().buildIndex(), 3);
  EXPECT_EQ(menu.GetRootGameObjects(), std::vector<GameObject*>{inMenu});

  // One step brings the frame counter to 1, the number the log line is then stamped with along
  // with the active scene's name.
  Engine::Step();
  engine::Debug::Log("context");
  EXPECT_EQ(log->Lines().back().scene, "Menu");
  EXPECT_EQ(log->Lines().back().frame, 1);

  Scenes::Unload(house);
  EXPECT_EQ(GameObject::Find("Picture"), nullptr);
  EXPECT_EQ(GameObject::Find("Panel"), inMenu);
  Scenes::Unload(menu);
  // With no scene left the active handle is invalid, yet asking its name is still allowed and
  // gives an empty string.
  EXPECT_FALSE(Scenes::GetActive().IsValid());
  EXPECT_EQ(Scenes::GetActive().name(), "");
}

TEST_F(SceneContainer, FindByNamePathAndTagSeesOnlyActiveObjects) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("Panel");
  GameObject* ok = GameObject::Create("Ok");
  panel->transform()->SetParent(canvas->transform());
  ok->transform()->SetParent(panel->transform());
  ok->SetTag("Player");
  GameObject* other = GameObject::Create("Ok");  // same name elsewhere
  other->SetTag("Player");

  struct Row {
    const char* query;
    GameObject* expected;
  };
  // A leading slash ties the path to a root object, so "/Panel" finds nothing because Panel sits
  // under Canvas, while "Panel/Ok" may start partway down. Plain "Ok" fits two objects and yields
  // the one created first.
  const Row rows[] = {
      {"Canvas/Panel/Ok", ok}, {"/Canvas/Panel", panel}, {"Panel/Ok", ok},
      {"/Panel", nullptr},     {"Canvas/Nope", nullptr}, {"Ok", ok},
      {"", nullptr},
  };
  for (const Row& row : rows) EXPECT_EQ(GameObject::Find(row.query), row.expected) << row.query;
  EXPECT_EQ(canvas->transform()->Find("Panel/Ok"), ok->transform());
  EXPECT_EQ(ok->path(), "Canvas/Panel/Ok");

  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{ok, other}));
  // Only the parent is switched off, but that hides its child from the global searches too, so the
  // second "Ok" now answers for both the name and the tag.
  panel->SetActive(false);
  EXPECT_EQ(GameObject::Find("Canvas/Panel/Ok"), nullptr);
  EXPECT_EQ(GameObject::Find("Ok"), other);
  EXPECT_EQ(GameObject::FindWithTag("Player"), other);
  EXPECT_EQ(canvas->transform()->Find("Panel/Ok"), ok->transform());  // children: inactive too
}

TEST_F(SceneContainer, FindObjectsOfTypeWalksLoadedScenesAndTheSurvivingScene) {
  Scenes::Create("A");
  Scene b = Scenes::Create("B");
  auto* m1 = GameObject::Create("M1")->AddComponent<Marker>();
  auto* m2 = GameObject::Create("M2", b)->AddComponent<Marker>();
  GameObject* kept = GameObject::Create("M3");
  auto* m3 = kept->AddComponent<Marker>();
  // M3 was created in scene A and moves out here, which is why it comes last in the results below.
  engine::Object::DontDestroyOnLoad(kept);
  GameObject* hidden = GameObject::Create("M4");
  auto* m4 = hidden->AddComponent<Marker>();
  hidden->SetActive(false);

  // Results go scene by scene, with the persistent scene at the end. Asking for inactive objects
  // too puts m4 right after m1, since both are in A, although m2 was created earlier.
  EXPECT_EQ(engine::Object::FindObjectsOfType<Marker>(), (std::vector<Marker*>{m1, m2, m3}));
  EXPECT_EQ(engine::Object::FindObjectsOfType<Marker>(true),
            (std::vector<Marker*>{m1, m4, m2, m3}));
  EXPECT_EQ(engine::Object::FindObjectOfType<Marker>(), m1);
  // Searching by the base class also finds derived components, and the hidden one is again left
  // out.
  EXPECT_EQ(engine::Object::FindObjectsOfType<Behaviour>().size(), 3u);
}

}  // namespace
