#include "houseads/class_state.hpp"

#include "houseads/my_gif_handler.hpp"

namespace houseads {

void ResetClassState() {
  MyGifHandler::state = {};
}

}  // namespace houseads
