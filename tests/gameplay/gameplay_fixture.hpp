// Shared fixture of the gameplay tests: the menus' fresh engine on the virtual clock (every
// layer's class-wide state reset, real settings in a scratch folder, the game's build list), and
// builders for the hand-made pieces of a game: the flow with its panels, destructible bodies on a
// ground with real physics.
#pragma once

#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/text.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/flow/game_dialogs.hpp"
#include "gameplay/flow/game_manager.hpp"
#include "gameplay/flow/objective_handler.hpp"
#include "tests/menus/menus_fixture.hpp"

namespace gameplaytest {

class GameplayTest : public menustest::MenusTest {
 protected:
  // Frames until `s` more seconds of game time have passed, or as many seconds of unscaled time
  // when the game freezes on the way.
  static void RunFor(double s) {
    const double end = engine::Time::time() + s - 1e-6;
    const double realEnd = engine::Time::unscaledTime() + s - 1e-6;
    while (engine::Time::time() < end && engine::Time::unscaledTime() < realEnd) {
      engine::Engine::Step();
    }
  }
  // Frames until `s` more seconds of unscaled time have passed (the game may be frozen).
  static void RealSeconds(double s) {
    const double end = engine::Time::unscaledTime() + s - 1e-6;
    while (engine::Time::unscaledTime() < end) engine::Engine::Step();
  }

  // An object made inactive, so its components wake only once the test has set their fields.
  static engine::GameObject* Sleeping(const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    go->SetActive(false);
    return go;
  }
  static engine::GameObject* Panel(const std::string& name, bool active = false) {
    auto* go = engine::GameObject::Create(name);
    go->SetActive(active);
    return go;
  }
  static engine::Text* Label(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<engine::Text>();
  }

  // The game flow of a scene: manager, dialogs with their sound source and panels, the control
  // layers and a main camera playing music.
  void MakeFlow() {
    auto* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    music = camera->AddComponent<engine::AudioSource>();
    music->clip = std::make_shared<engine::AudioClip>("music", 60.0f);
    music->loop = true;
    music->Play();

    auto* dialogsObject = Sleeping("GameDialogs");
    dialogsObject->AddComponent<engine::AudioSource>();
    dialogs = dialogsObject->AddComponent<gameplay::GameDialogs>();
    dialogs->successPanel = Panel("SuccessPanel");
    dialogs->failedPanel = Panel("FailedPanel");
    dialogs->pausedPanel = Panel("PausedPanel");
    dialogs->PauseBtn = Panel("PauseBtn");
    dialogs->mobileControls = Panel("MobileControls");
    dialogs->lvlComplete = std::make_shared<engine::AudioClip>("success", 1.0f);
    dialogs->lvlFail = std::make_shared<engine::AudioClip>("failure", 1.0f);
    dialogs->buttonSound = std::make_shared<engine::AudioClip>("click", 0.1f);
    dialogs->MissionStatement = Label("MissionStatement");
    dialogs->levelWiseText = {"Level one line", "Level two line"};

    auto* managerObject = Sleeping("GameManager");
    manager = managerObject->AddComponent<gameplay::GameManager>();
    manager->PlayButton = Panel("PlayButton");
    manager->CAdd = Panel("CAdd");
    manager->Rate = Panel("Rate");
    manager->Controls = Panel("Controls", true);
    manager->TimerParent = Panel("TimerParent");
    manager->TimerTxt = Label("TimerTxt");
    manager->enemycounter = Label("EnemyCounter");

    dialogsObject->SetActive(true);
    managerObject->SetActive(true);
  }

  // The objective handler with one row of targets per level.
  void MakeObjectives(std::vector<gameplay::AssociatedCount> levels) {
    auto* object = Sleeping("ObjectiveHandler");
    objectives = object->AddComponent<gameplay::ObjectiveHandler>();
    for (const auto& counts : levels) objectives->allObjectives.push_back({{counts}});
    objectives->totalCarCount = Label("Cars");
    objectives->totalRobotAi = Label("AiRobots");
    objectives->totalPoliceAi = Label("PoliceMen");
    object->SetActive(true);
  }

  static void Ground() {
    auto* go = engine::GameObject::Create("Ground");
    go->transform()->SetPosition({0, -0.5f, 0});
    go->AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
  }

  // A destructible box body at `at`, tagged `tag`, with health `hp`.
  static gameplay::DamageManager* Body(const std::string& name, const std::string& tag,
                                       engine::Vector3 at, int hp = 100) {
    auto* go = Sleeping(name);
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider>()->size = {2, 1, 4};
    go->AddComponent<engine::Rigidbody>()->mass = 1000.0f;
    auto* health = go->AddComponent<gameplay::DamageManager>();
    health->HP = hp;
    return health;
  }
  static void Wake(engine::Component* c) { c->gameObject()->SetActive(true); }

  engine::AudioSource* music = nullptr;
  gameplay::GameDialogs* dialogs = nullptr;
  gameplay::GameManager* manager = nullptr;
  gameplay::ObjectiveHandler* objectives = nullptr;
};

}  // namespace gameplaytest
