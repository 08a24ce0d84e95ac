/*
 * Passes its own object to DontDestroyOnLoad in Awake, as soon as it is created.
 */
#include "startup/keep_across_scenes.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"

ROBOCITY_REGISTER(KeepAcrossScenes, t) {}

void KeepAcrossScenes::Awake() {
  DontDestroyOnLoad(gameObject());
}
