/*
 * Lets a button switch a panel or open a scene without a screen class of its own. A scene name
 * takes precedence over a build index.
 */
#include "menus/scene_wiring.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/platform/log.hpp"

ROBOCITY_REGISTER(PanelToggle, t) {
  t.Method("Show", &PanelToggle::Show);
  t.Method("Hide", &PanelToggle::Hide);
}

ROBOCITY_REGISTER(SceneLink, t) {
  t.Field("scene", &SceneLink::scene);
  t.Field("buildIndex", &SceneLink::buildIndex);
  t.Method("Open", &SceneLink::Open);
}

// Acts on the object it sits on, so the button that calls it must be outside the hidden panel.
void PanelToggle::Show() {
  gameObject()->SetActive(true);
}

void PanelToggle::Hide() {
  gameObject()->SetActive(false);
}

void SceneLink::Open() {
  if (!scene.empty()) {
    engine::SceneManager::LoadScene(scene);
  } else if (buildIndex >= 0) {
    // Build index 0 is a real scene, so a negative value marks "not set".
    engine::SceneManager::LoadScene(buildIndex);
  } else {
    engine::Debug::LogError("SceneLink on " + gameObject()->name() + " names no scene");
  }
}
