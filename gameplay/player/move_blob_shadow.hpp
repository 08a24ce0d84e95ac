// MoveBlobShadow: keeps a blob shadow under the player, following its horizontal position at the
// shadow's own height. The shadow's disc is drawn only while the player's body is shown and the
// player has shadows on.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace gameplay {

class MoveBlobShadow : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> player;

  void Update() override;
};

}  // namespace gameplay
