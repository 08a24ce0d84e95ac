// Fills in the callbacks through which mediation, the layer below, asks for house ads.
#include "engine/core/behaviour.hpp"
#include "houseads/full_inster_image_saver.hpp"
#include "houseads/my_gif_handler.hpp"
#include "houseads/native_ad_area.hpp"
#include "mediation/house_ad_hooks.hpp"

namespace {

// Runs during static initialisation, so the callbacks look up each instance when they are called
// rather than now; the instance must be set by then.
[[maybe_unused]] const bool kWired = [] {
  mediation::HouseAdHooks& hooks = mediation::HouseAds();
  hooks.gifReady = [] { return !MyGifHandler::state.instance->Gifs.allGifs.empty(); };
  hooks.pictureReady = [] { return FuLLInster_ImageSaver::state.instance->is_firstAvailable; };
  hooks.bigBannerFailed = [](engine::Behaviour& adapter) {
    NativeAdTest& panel = *NativeAdTest::state.native_ins;
    panel.admobFail = true;
    // With both failure flags set the GIF is shown at once; otherwise the coroutine is started on
    // the adapter, not the panel.
    if (panel.fbFail) {
      panel.showGif();
    } else {
      adapter.StartCoroutine(panel.ReadyToNative(), "ReadyToNative");
    }
  };
  return true;
}();

}  // namespace
