#include "houseads/class_state.hpp"

#include "engine/class_state.hpp"
#include "houseads/full_inster_image_controller.hpp"
#include "houseads/full_inster_image_saver.hpp"
#include "houseads/my_gif_handler.hpp"
#include "houseads/native_ad_area.hpp"
#include "houseads/popup_view.hpp"
#include "houseads/web_link.hpp"

namespace houseads {

void ResetClassState() {
  FullInster_ImageController::state = {};
  FuLLInster_ImageSaver::state = {};
  MyGifHandler::state = {};
  NativeAdTest::state = {};
  PopupView::state = {};
  LinkCheck::state = {};
}

namespace {

// The whole game's reset walks this one in the layer's place.
[[maybe_unused]] const bool kJoined = engine::AddLayerReset(ROBOCITY_LAYER_RANK, &ResetClassState);

}  // namespace

}  // namespace houseads
