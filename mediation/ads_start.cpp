/*
 * Drives a panel of buttons over the ad configuration: the registry binds each handler by its
 * name, and the handlers that report a value pass it through Show to one text field. Two of them
 * also build a store address and hand it to the platform to open. Start has to run after the
 * product name is configured, as it shows that name first. GetProductName is the only real parsing
 * here and touches no state apart from the log.
 */
#include "mediation/ads_start.hpp"

#include "adsdk/kestrova_ads.hpp"
#include "engine/core/registry.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/video/movie_player.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "sdk/analytics/app_events.hpp"
#include "sdk/analytics/event_analytics.hpp"
#include "services/a_game_utils.hpp"

ROBOCITY_REGISTER(AdsStart, t) {
  t.Field("maintext", &AdsStart::maintext)
      .Method("printpackages", &AdsStart::printpackages)
      .Method("get_bundleindetifier", &AdsStart::get_bundleindetifier)
      .Method("get_domainname", &AdsStart::get_domainname)
      .Method("get_siteurl", &AdsStart::get_siteurl)
      .Method("showmovie", &AdsStart::showmovie)
      .Method("levelload", &AdsStart::levelload)
      .Method("showbanner", &AdsStart::showbanner)
      .Method("hidebanner", &AdsStart::hidebanner)
      .Method("show_interestial", &AdsStart::show_interestial)
      .Method("get_gpend", &AdsStart::get_gpend)
      .Method("get_exit", &AdsStart::get_exit)
      .Method("get_rewardvideo", &AdsStart::get_rewardvideo);
}

namespace {

// The store's web pages (the panel opens them in a browser, not in the store app).
constexpr const char* kStoreDetails = "https://play.google.com/store/apps/details?id=";
constexpr const char* kStoreDeveloper = "https://play.google.com/store/apps/developer?id=";
constexpr const char* kSampleMovie = "loading.mp4";

}  // namespace

void AdsStart::Awake() {
  if (state.onetime) state.onetime = false;
}

void AdsStart::Start() {
  if (sdk::analytics::AppEvents::IsInitialized()) {
    // Logged only once the app-events SDK reports itself initialised; otherwise the event is
    // dropped, not queued here.
    sdk::analytics::AppEvents::LogAppEvent("Level-1", 1.0f);
  }
  sdk::analytics::EventAnalytics::LogEvent("Level Fail");
  // Opened straight from the command line there is no ad-manager object, and no banner to hide.
  if (AdsManagerMainMenu::state.instance) AdsManagerMainMenu::state.instance->hidebanner();
  Show(AGameUtils::state.PRODUCT_NAME);
}

void AdsStart::Show(const std::string& text) {
  // Without a text field assigned, the value is not displayed but the caller carries on, so a
  // store page still opens.
  if (maintext) maintext->text = text;
}

void AdsStart::printpackages() {
  const std::string entry = OrvAdSdk::KestrovaAds::getaddsurlpackage().value_or("");
  engine::Debug::Log("print" + entry);
  Show(entry);
  engine::Application::OpenURL(kStoreDetails + GetProductName(entry));
}

std::string AdsStart::GetProductName(const std::string& s) {
  // Text lacking a slash or a dot is returned whole, so a bare "com.maker.game" keeps its last
  // part.
  if (s.find('/') == std::string::npos || s.find('.') == std::string::npos) return s;
  const std::string lastPart = s.substr(s.rfind('/') + 1);
  const std::size_t dot = lastPart.rfind('.');
  const std::size_t afterDot = dot == std::string::npos ? 0 : dot + 1;
  engine::Debug::Log("lastpart-" + std::to_string(afterDot) + "getstringlenth" +
                     std::to_string(lastPart.size()));
  // The last dot is taken as the start of the extension: "icons/com.maker.game.png" leaves
  // "com.maker.game.png", whose last dot is at 14, giving "com.maker.game". When the only dots are
  // in a folder, as in "a.b/game", "game" comes back uncut.
  return dot == std::string::npos ? lastPart : lastPart.substr(0, dot);
}

void AdsStart::get_bundleindetifier() {
  Show(engine::Application::identifier());
}

void AdsStart::get_domainname() {
  Show(AGameUtils::state.MORE_APPS_DN);
  engine::Application::OpenURL(kStoreDeveloper + AGameUtils::state.MORE_APPS_DN);
}

void AdsStart::get_siteurl() {
  Show(OrvAdSdk::KestrovaAds::state.UR);
}

void AdsStart::showmovie() {
  engine::MoviePlayer::PlayFullScreen(kSampleMovie, true);
}

void AdsStart::levelload() {
  // Goes by position in the build list, index 2 leading to 3, so this scene needs one after it.
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex() + 1);
}
