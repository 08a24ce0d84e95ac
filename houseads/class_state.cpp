#include "houseads/class_state.hpp"

#include "houseads/full_inster_image_controller.hpp"
#include "houseads/full_inster_image_saver.hpp"
#include "houseads/native_ad_test.hpp"
#include "houseads/popup_view.hpp"

namespace houseads {

void ResetClassState() {
  FullInster_ImageController::state = {};
  FuLLInster_ImageSaver::state = {};
  NativeAdTest::state = {};
  PopupView::state = {};
}

}  // namespace houseads
