#include "startup/keep_across_scenes.hpp"

#include "engine/game_object.hpp"
#include "engine/registry.hpp"

ROBOCITY_REGISTER(KeepAcrossScenes, t) {}

void KeepAcrossScenes::Awake() {
  DontDestroyOnLoad(gameObject());
}
