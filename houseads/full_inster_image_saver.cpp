#include "houseads/full_inster_image_saver.hpp"

#include "adsdk/kestrova_ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "houseads/house_ad_cache.hpp"
#include "houseads/picture_fetch.hpp"

using OrvAdSdk::KestrovaAds;

ROBOCITY_REGISTER(FuLLInster_ImageSaver, t) {
  t.Method("load_fullinsterimage", &FuLLInster_ImageSaver::load_fullinsterimage);
}

void FuLLInster_ImageSaver::Awake() {
  // One saver for the whole run: a second one (a scene that carries it loaded again) stays idle.
  if (state.instance && state.instance.Get() != this) {
    duplicate_ = true;
    return;
  }
  state.instance = this;
  DontDestroyOnLoad(gameObject());
}

void FuLLInster_ImageSaver::Start() {
  if (duplicate_) return;
  is_firstAvailable = false;
  is_iterationdone = false;
  load_fullinsterimage();
}

void FuLLInster_ImageSaver::load_fullinsterimage() {
  const auto& list = KestrovaAds::state.arlistfullinster;
  if (engine::Application::platform() != engine::RuntimePlatform::Android ||
      !KestrovaAds::state.isBackFilledEnabled || list.empty()) {
    return;
  }
  if (iterateicon < 0 || static_cast<std::size_t>(iterateicon) >= list.size()) {
    is_iterationdone = true;
    return;
  }
  url = list[static_cast<std::size_t>(iterateicon)];
  tempaddpackage = KestrovaAds::GetProductName(url).value_or("");
  StartCoroutine(FetchRoutine(), "FetchRoutine");
}

engine::Routine FuLLInster_ImageSaver::FetchRoutine() {
  const auto file = houseads::CacheFile(tempaddpackage, fullinster_key + ".png");
  if (file && houseads::UsableCachedPicture(*file)) {
    Advance();
    co_return;
  }
  houseads::Picture picture;
  co_await houseads::DownloadPicture(url, file, picture);
  if (picture.outcome == houseads::Picture::Outcome::kDownloadFailed) {
    // The remaining pictures wait for the next run of the app.
    engine::Debug::Log("Internet not connected-- couldnot find icon");
    co_return;
  }
  // Only a cached picture counts: a body that is not one (or a name that could leave the data
  // folder) skips this entry, and the later ones still come.
  if (picture.outcome != houseads::Picture::Outcome::kCached) {
    ++iterateicon;
    load_fullinsterimage();
    co_return;
  }
  Advance();
}

void FuLLInster_ImageSaver::Advance() {
  if (iterateicon == 0) is_firstAvailable = true;
  ++iterateicon;
  load_fullinsterimage();
}
