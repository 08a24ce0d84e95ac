/*
 * Stores the scene's gameid during Awake, so that a Start method in the same scene already finds
 * the setting written.
 */
#include "startup/game_id.hpp"

#include "engine/platform/log.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/core/registry.hpp"
#include "startup/local_content.hpp"

ROBOCITY_REGISTER(GameId, t) {
  t.Field("gameid", &GameId::gameid);
}

void GameId::Awake() {
  engine::Debug::Log(gameid);
  engine::PlayerPrefs::SetString(LocalContent::kGameIdKey, gameid);
}
