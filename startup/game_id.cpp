#include "startup/game_id.hpp"

#include "engine/log.hpp"
#include "engine/player_prefs.hpp"
#include "engine/registry.hpp"
#include "startup/local_content.hpp"

ROBOCITY_REGISTER(GameId, t) {
  t.Field("gameid", &GameId::gameid);
}

void GameId::Awake() {
  engine::Debug::Log(gameid);
  engine::PlayerPrefs::SetString(LocalContent::kGameIdKey, gameid);
}
