/*
 * Runs the splash as a set of flags polled once per frame. Awake picks the local stage and the
 * file path, which Start needs to apply the shipped configuration; Update then waits for the
 * global download, the account download or the scene timer. Each of these routes calls
 * loadstart_upads, where fourthcheck lets one call through to create the ad manager and choose a
 * home ad. The home-ad steps hand over to one another through class-wide flags and calls delayed
 * by name.
 */
#include "startup/kestronelocal.hpp"

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "adsdk/ad_ids.hpp"
#include "adsdk/ad_step_guard.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "adsdk/network_handler.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/file.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/trace.hpp"
#include "houseads/full_inster_image_controller.hpp"
#include "houseads/full_inster_image_saver.hpp"
#include "houseads/house_ad_cache.hpp"
#include "houseads/native_ad_area.hpp"
#include "houseads/picture_fetch.hpp"
#include "houseads/popup_view.hpp"
#include "mediation/ads_fb_interstitial_controller.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "sdk/analytics/app_events.hpp"
#include "sdk/analytics/event_analytics.hpp"
#include "services/a_game_utils.hpp"
#include "startup/connectivity_probe.hpp"
#include "startup/local_content.hpp"
#include "startup/privacy_text_getter.hpp"

// Invoke and InvokeRepeating below pass some of these names as strings, such as "laodfbantivead"
// and "loadstrings", so renaming a method means changing its entry here and those strings
// together.
ROBOCITY_REGISTER(Kestronelocal, t) {
  t.Field("admanagerprefab", &Kestronelocal::admanagerprefab);
  t.Field("fbnativemedium", &Kestronelocal::fbnativemedium);
  t.Field("fbnativesmall", &Kestronelocal::fbnativesmall);
  t.Field("LoadingBar", &Kestronelocal::LoadingBar);
  t.Field("GifHandlerObj", &Kestronelocal::GifHandlerObj);
  t.Field("disclamerText", &Kestronelocal::disclamerText);
  t.Field("NativePopup", &Kestronelocal::NativePopup);
  t.Field("panelNative", &Kestronelocal::panelNative);
  t.Field("panelhomead", &Kestronelocal::panelhomead);
  t.Field("adtext", &Kestronelocal::adtext);
  t.Field("load_Text", &Kestronelocal::load_Text);
  t.Field("scenetime", &Kestronelocal::scenetime);
  t.Field("fbDisable", &Kestronelocal::fbDisable);
  t.Method("loadnextscene", &Kestronelocal::loadnextscene);
  t.Method("FullAd", &Kestronelocal::FullAd);
  t.Method("ShowStartApp", &Kestronelocal::ShowStartApp);
  t.Method("ShowStartFun", &Kestronelocal::ShowStartFun);
  t.Method("laodfbantivead", &Kestronelocal::laodfbantivead);
  t.Method("loadstrings", &Kestronelocal::loadstrings);
  t.Method("loadstart_upads", &Kestronelocal::loadstart_upads);
  t.Method("loadAddsicon", &Kestronelocal::loadAddsicon);
  t.Method("on_secondsplash", &Kestronelocal::on_secondsplash);
  t.Method("changeid", &Kestronelocal::changeid);
  t.Method("CacheAds", &Kestronelocal::CacheAds);
  t.Method("setnextscentimer", &Kestronelocal::setnextscentimer);
}

namespace {

using OrvAdSdk::AdIDs;
using OrvAdSdk::KestrovaAds;
using sdk::analytics::AppEvents;

// Every entry between line feeds, empty ones and carriage returns included.
std::vector<std::string> SplitOnLineFeed(const std::string& text) {
  std::vector<std::string> words;
  std::size_t from = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    words.push_back(text.substr(from, at - from));
    // With a line feed at the very end, this equals the text's length, for which substr still
    // returns an empty string.
    from = at + 1;
  }
  // The rest after the last line feed is added even when empty: "a\nb\n" gives "a", "b" and "",
  // and an empty text gives one empty entry.
  words.push_back(text.substr(from));
  return words;
}

}  // namespace

void Kestronelocal::Awake() {
  OnCreated();
}

void Kestronelocal::Start() {
  BeforeFirstFrame();
}

void Kestronelocal::Update() {
  EveryFrame();
}

void Kestronelocal::NetworkCallFailure(std::string /*errorMsg*/) {
  // The message is dropped; an empty optional tells init that no document came.
  adsdk::GuardAdStep("NetworkCallFailure", [&] { KestrovaAds::init(std::nullopt); });
}

void Kestronelocal::NetworkCallSuccess(std::string data) {
  adsdk::GuardAdStep("NetworkCallSuccess", [&] { KestrovaAds::init(std::move(data)); });
}

void Kestronelocal::SetBarspeed(float value) {
  auto* animator = LoadingBar->GetComponent<engine::Animator>();
  // Each caller runs this inside GuardAdStep, so a bar without an Animator ends that guarded step
  // and not the frame's remaining work.
  if (animator == nullptr) throw std::runtime_error("the loading bar has no Animator");
  animator->SetFloat("Barspeed", value);
  engine::Trace::Event({{"event", "animator"},
                        {"object", LoadingBar->path()},
                        {"parameter", "Barspeed"},
                        {"value", value}});
}

void Kestronelocal::OnCreated() {
  adsdk::GuardAdStep("Awake", "XML Not Loaded", [&] {
    SetBarspeed(0.2f);
    iterateicon = 0;
    // onetimecall is class-wide: once the ads were started or the timer ran out, a later splash
    // does not go back to the local stage.
    if (state.onetimecall) {
      filePath = LocalContent::PrefixedPath("UserDetails.xml");
      xmltype = XML::Local;
    }
  });
}

void Kestronelocal::BeforeFirstFrame() {
  adsdk::GuardAdStep("Start", [&] {
    // Must come before the connectivity check, whose callback reaches the panel through this
    // reference, as do the house-ad hooks.
    state.Kestronelocal_ins = this;
    engine::Time::SetTimeScale(1.0f);
    time = 0.0f;
    if (state.onetimecall) {
      if (LocalContent::IsAndroid()) {
        StartCoroutine(userDetailsXmlPath1(), "userDetailsXmlPath1");
      } else {
        // Runs to its end right here, while the Android branch reads the file in a coroutine. It
        // has its own guard, so a failed read still lets the flags below be raised.
        userDetailsXmlPath();
      }
      // Each flag allows one later step in EveryFrame: firstcheck the account download, thirdcheck
      // the global one, secondcheck the reaction to a finished download.
      firstcheck = true;
      secondcheck = true;
      thirdcheck = true;
      state.onetimecall = true;
      state.fourthcheck = true;
    }
    onload_textdata();
    onload_disclaimerimage();
    StartCoroutine(checkInternetConnection([this](bool connected) {
                     engine::print(std::string("NET (((((((((((((((((((((((((    = ") +
                                   (connected ? "True" : "False"));
                     // loadstart_upads reads this at the moment it runs. It starts out false, so
                     // an answer that has not arrived by then counts as no connection and no home
                     // ad is chosen.
                     NetConnected = connected;
                     if (!connected) state.Kestronelocal_ins->panelhomead->SetActive(false);
                   }),
                   "checkInternetConnection");
  });
}

void Kestronelocal::EveryFrame() {
  // The timeout that ends the splash whatever the downloads do. With scenetime at 25, the branch
  // runs in the first frame that finds more than 25 seconds added up, and the menu is requested
  // one second later. onetimetimer is class-wide and keeps it from running again.
  if (time > scenetime && state.onetimetimer) {
    state.onetimetimer = false;
    // Cleared before the two polling blocks below, so a download that finishes in this same frame
    // or later no longer starts anything.
    state.onetimecall = false;
    loadstart_upads();
    engine::Debug::Log("nextscene");
    // A broken bar or native panel must not keep the splash from leaving.
    adsdk::GuardAdStep("Update", [&] {
      SetBarspeed(30.0f);
      if (NativeAdTest::state.NativeLoaded) NativeAdTest::state.native_ins->OnDisable();
    });
    Invoke("loadnextscene", 1.0f);
  } else {
    time += engine::Time::deltaTime();
  }

  // Global stage: the download starts once its address is known, and later frames watch the load
  // counter. Counter 1 starts the ads, counter 2 also fetches the promotion icons; either way the
  // scene timer still decides when to leave.
  if (state.onetimecall && xmltype == XML::Global) {
    if (!KestrovaAds::state.UR.empty() && thirdcheck) {
      thirdcheck = false;
      if (!KestrovaAds::state.kestrovaAdsSdk_initialized) StartStageDownload();
    }
    if (KestrovaAds::state.isadIDS_loadcounter == 1 && secondcheck) {
      engine::print("L");
      state.onetimecall = false;
      secondcheck = false;
      loadstart_upads();
    } else if (KestrovaAds::state.isadIDS_loadcounter == 2 && secondcheck) {
      engine::print("G");
      state.onetimecall = false;
      secondcheck = false;
      // The icon chain goes on in coroutines, so the ads start without waiting for the icons.
      loadAddsicon();
      loadstart_upads();
    }
  }

  // Account stage: the first frame with an address loads the privacy text and starts the download.
  // The counter sits in the else branch, so it is looked at from the next frame on.
  if (state.onetimecall && xmltype == XML::AGlobal && !KestrovaAds::state.AUR.empty()) {
    if (firstcheck) {
      // A missing privacy text must not keep the account download from starting.
      adsdk::GuardAdStep("Update", [&] {
        if (auto* getter = GetComponent<PrivacyTextGetter>()) getter->onloadprivacycontent();
      });
      firstcheck = false;
      if (!KestrovaAds::state.kestrovaAdsSdk_initialized) StartStageDownload();
    } else if (KestrovaAds::state.isadIDS_loadcounter == 1 && secondcheck) {
      engine::print("L");
      state.onetimecall = false;
      secondcheck = false;
      loadstart_upads();
      adsdk::GuardAdStep("Update", [&] { SetBarspeed(10.0f); });
      // This route does not wait for the scene timer: it asks for the menu three seconds after the
      // ads were started.
      Invoke("loadnextscene", 3.0f);
    }
  }
}

void Kestronelocal::StartStageDownload() {
  engine::Screen::sleepTimeout = engine::SleepTimeout::NeverSleep;
  // This controller is the handler's delegate, so the outcome arrives in NetworkCallSuccess or
  // NetworkCallFailure, which pass it to KestrovaAds::init. EveryFrame notices the result through
  // the load counter.
  auto handler = std::make_shared<OrvAdSdk::NetworkHandler>(
      engine::Ref<OrvAdSdk::ORVNetworkHandlerDelegate>(this));
  KestrovaAds::setConfig(false, AGameUtils::state.PACKAGE_NAME, AGameUtils::state.PRODUCT_NAME, "1",
                         handler, KestrovaAds::state.ScreenOrientation_Landscape,
                         [] { state.Kestronelocal_ins->panelhomead->SetActive(false); });
}

void Kestronelocal::userDetailsXmlPath() {
  adsdk::GuardAdStep("userDetailsXmlPath", [&] {
    // result first holds the text as read from the file, then its decrypted form, which is what
    // the parser gets.
    result = engine::File::ReadAllText(filePath);
    result = LocalContent::DecryptText(result);
    KestrovaAds::temp_parsingxml(result);
  });
}

engine::Routine Kestronelocal::userDetailsXmlPath1() {
  co_await LocalContent::FetchEncryptedText(
      filePath, false, [](std::string text) { KestrovaAds::temp_parsingxml(std::move(text)); });
}

void Kestronelocal::onload_textdata() {
  loadtextPath = LocalContent::LoadTextUrl();
  StartCoroutine(loaddata_TextData(), "loaddata_TextData");
}

engine::Routine Kestronelocal::loaddata_TextData() {
  co_await LocalContent::FetchEncryptedText(loadtextPath, true, [this](std::string text) {
    loading_Words = SplitOnLineFeed(text);
    // Started here so that the words are in place before the first pick: one after 1 second, then
    // another every 2 seconds.
    InvokeRepeating("loadstrings", 1.0f, 2.0f);
  });
}

void Kestronelocal::loadstrings() {
  // Covers a call made before the text has loaded; the random pick below needs at least one entry.
  // An empty entry shows as just "...".
  if (loading_Words.empty()) return;
  load_Text->SetText(loading_Words[engine::Random::Below(loading_Words.size())] + "...");
}

void Kestronelocal::onload_disclaimerimage() {
  imagePath = LocalContent::PictureUrl("Disclaimer.png");
  StartCoroutine(loadsplash_Image(), "loadsplash_Image");
}

engine::Routine Kestronelocal::loadsplash_Image() {
  engine::Ref<engine::GameObject> panel = disclamerText;
  co_await LocalContent::LoadPicture(imagePath, panel, [panel] { panel->SetActive(true); });
}

engine::Routine Kestronelocal::checkInternetConnection(std::function<void(bool)> action) {
  co_await ConnectivityProbe::Check(std::move(action));
}

void Kestronelocal::setnextscentimer(float seconds) {
  // Moves the limit and leaves the elapsed time alone: 5 more seconds on a limit of 25 make it 30.
  // It has no effect once the timeout in EveryFrame has run.
  scenetime += seconds;
}

void Kestronelocal::on_secondsplash() {
  fbnativesmall->SetActive(true);
}

void Kestronelocal::loadstart_upads() {
  if (!state.fourthcheck) return;
  // Lowered before the work begins, so a step that throws is not repeated when the scene timer
  // calls this again. The allowAdStart hook can raise it once more.
  state.fourthcheck = false;
  adsdk::GuardAdStep("loadstart_upads", [&] {
    AppEvents::SetAppId(AdIDs::state.FBAnalyticID.value_or(""));
    AGameUtils::initAnalytics();
    engine::Object::Instantiate(&*admanagerprefab, transform()->position(),
                                engine::Quaternion::identity());
    // Kept after the prefab's creation, because CacheAds dereferences the ad controllers'
    // class-wide instances without testing them.
    CacheAds();
    // Must be set before ChooseHomeAd, whose full-screen branch clears it again; FullAd also
    // depends on it.
    state.admanagercreated = true;
    GifHandlerObj->SetActive(true);
    if (NetConnected) ChooseHomeAd();
    StartAppEvents();
    // The app event is sent only if the SDK is ready by now; the event analytics call after it
    // does not depend on that.
    if (AppEvents::IsInitialized()) AppEvents::LogAppEvent("Consent Check", 1.0f);
    sdk::analytics::EventAnalytics::LogEvent("Consent Check");
  });
}

// Tries the choices in a fixed order: the native popup if its flag is set, then the full-screen
// home ad if its flag is set and a picture is available, else the start ad or, with that disabled,
// the native ad. The first two leave the time scale at 0.
void Kestronelocal::ChooseHomeAd() {
  if (KestrovaAds::state.AD_NativePopupFlag) {
    state.Kestronelocal_ins->NativePopup->SetActive(true);
    PopupView::state.PopupView_ins->OnDialogPopUp();
    engine::Debug::Log(" native true");
    engine::Time::SetTimeScale(0.0f);
  } else if (KestrovaAds::state.AD_FullScreenHomeFlag &&
             FuLLInster_ImageSaver::state.instance->is_firstAvailable) {
    engine::Debug::Log("FULL HOME ADD =============================");
    engine::Time::SetTimeScale(1.0f);
    panelhomead->SetActive(false);
    // Keeps a later FullAd from showing a second home ad, since it requires this flag.
    state.admanagercreated = false;
    FullInster_ImageController::state.isLoadingScene = true;
    PopupView::state.PopupView_ins->FullScreenAd();
    engine::Time::SetTimeScale(0.0f);
  } else {
    engine::Debug::Log("startApp in else =============================");
    panelhomead->SetActive(false);
    engine::Time::SetTimeScale(1.0f);
    if (KestrovaAds::state.AD_DisableStartApp) {
      engine::Debug::Log("fbnative =============================");
      state.ShowstartAppFlag = "no";
      // The followUpAd hook tests and sets the same flag, so whichever comes first loads the
      // native ad and the other skips it.
      if (!state.fbNativeCalled) {
        state.fbNativeCalled = true;
        laodfbantivead();
      }
    } else {
      engine::Debug::Log("startApp =============================");
      ShowStartApp();
    }
  }
}

void Kestronelocal::StartAppEvents() {
  if (AppEvents::IsInitialized()) {
    AppEvents::ActivateApp();
  } else {
    // Activation waits for the callback because the SDK is not initialised before that. The extra
    // event belongs to this path alone and is not sent when the SDK was already up.
    AppEvents::Init([] {
      AppEvents::ActivateApp();
      AppEvents::LogAppEvent("fb_mobile_level_achieved", 1.0f);
    });
  }
}

// One link of a chain: it starts the routine for the icon at iterateicon, and that routine raises
// the index and calls back here. With three links the indices 0, 1 and 2 are handled, and index 3
// ends the chain.
void Kestronelocal::loadAddsicon() {
  adsdk::GuardAdStep("loadAddsicon", [&] {
    const bool android = LocalContent::IsAndroid();
    if (android && !(KestrovaAds::state.isBackFilledEnabled && !KestrovaAds::state.arlist.empty()))
      return;
    const std::size_t count =
        android ? KestrovaAds::state.arlist.size() : KestrovaAds::state.arrpackages.size();
    if (iterateicon < 0 || static_cast<std::size_t>(iterateicon) >= count) return;
    if (android) {
      url = KestrovaAds::state.arlist[iterateicon];
    } else {
      const auto& entry = KestrovaAds::state.arrpackages[iterateicon];
      // An empty slot ends the chain here: the guard takes the exception, and the index is not
      // moved on.
      if (!entry)
        throw std::runtime_error("no promotion link in slot " + std::to_string(iterateicon));
      url = *entry;
    }
    tempaddpackage = KestrovaAds::GetProductName(url).value_or("");
    StartCoroutine(Temp_atbackend_GetAddPackage(), "Temp_atbackend_GetAddPackage");
  });
}

engine::Routine Kestronelocal::Temp_atbackend_GetAddPackage() {
  const auto file = houseads::CacheFile(tempaddpackage, ".png");
  // A name that could leave the data folder is never written, and a cached icon that decodes is
  // kept: the next icon is tried. A damaged one is fetched again.
  if (!file || houseads::UsableCachedPicture(*file)) {
    // Waits a frame for each skipped icon, so a long run of cached ones is spread over frames.
    co_await engine::NextFrame{};
    ++iterateicon;
    loadAddsicon();
    co_return;
  }
  houseads::Picture icon;
  co_await houseads::DownloadPicture(url, file, icon);
  // Both returns leave iterateicon where it is and end the chain, so a failed download or a file
  // that could not be stored also stops the icons behind it.
  switch (icon.outcome) {
    case houseads::Picture::Outcome::kDownloadFailed:
      engine::Debug::Log("Internet not connected-- couldnot find icon");
      co_return;
    case houseads::Picture::Outcome::kNotCached:
      adsdk::ReportAdStepFailure("Temp_atbackend_GetAddPackage", adsdk::kAdsNotInitialized,
                                 std::runtime_error(icon.error));
      co_return;
    default:
      // Cached, or a body that is no picture: that icon is fetched again on the next launch.
      break;
  }
  ++iterateicon;
  loadAddsicon();
}

void Kestronelocal::changeid() {
  AppEvents::SetAppId(AdIDs::state.FBAnalyticID.value_or(""));
}

void Kestronelocal::CacheAds() {
  AdsManagerMainMenu::state.instance->request_interestitial();
  AdsFBInterstitialController::state.instance->LoadInterstitial();
}

void Kestronelocal::ShowStartApp() {
  adsdk::GuardAdStep("ShowStartApp", [&] {
    state.ShowstartAppFlag = "no";
    // Tells the followUpAd hook that the start ad has had its turn, so its next call goes on to
    // the native ad.
    state.StartAppCalled = true;
    engine::print("ShowStartApp FuctionCalled*****************");
    engine::print(std::string("AD_FullScreenHomeFlag ") +
                  (KestrovaAds::state.AD_FullScreenHomeFlag ? "True" : "False"));
    engine::print(std::string("admanagercreated ") + (state.admanagercreated ? "True" : "False"));
    // The saver may be missing here, as it is read just for the printed line.
    const FuLLInster_ImageSaver* saver = FuLLInster_ImageSaver::state.instance.Get();
    engine::print(std::string("is_firstAvailable ") +
                  (saver != nullptr && saver->is_firstAvailable ? "True" : "False"));
    engine::PlayerPrefs::SetString("StartAppID", AdIDs::state.StartAppID.value_or(""));
    if (LocalContent::IsAndroid()) {
      engine::print("ShowStartApp*****************");
      AdsMainManagerController::state.instance->Load_Splash_Ad();
    }
    // FullAd follows one second later; coming through ShowStartFun, that is 1.5 + 1.0 = 2.5
    // seconds after the request.
    Invoke("FullAd", 1.0f);
  });
}

void Kestronelocal::ShowStartFun() {
  Invoke("ShowStartApp", 1.5f);
}

void Kestronelocal::FullAd() {
  adsdk::GuardAdStep("FullAd", [&] {
    // The saver is dereferenced last, so it need not exist unless the flag is set and the ad
    // manager was created.
    if (KestrovaAds::state.AD_FullScreenHomeFlag && state.admanagercreated &&
        FuLLInster_ImageSaver::state.instance->is_firstAvailable) {
      // Uses up the flag, so a repeated FullAd falls through to the native ad.
      state.admanagercreated = false;
      FullInster_ImageController::state.isLoadingScene = true;
      engine::print("HomeAd Called");
      PopupView::state.PopupView_ins->HomeAd();
    } else {
      Invoke("laodfbantivead", 0.0f);
    }
  });
}

void Kestronelocal::laodfbantivead() {
  adsdk::GuardAdStep("laodfbantivead", [&] {
    state.fbNativeCalled = true;
    engine::print("loading Native called . . . . . . . . .");
    // Set before the panel is activated, so whatever wakes with the panel already finds it true.
    NativeAdTest::state.native_Start = true;
    disclamerText->SetActive(false);
    fbnativemedium->SetActive(true);
  });
}

void Kestronelocal::loadnextscene() {
  engine::print("loadnextscene");
  engine::SceneManager::LoadScene(kMainMenuScene);
}
