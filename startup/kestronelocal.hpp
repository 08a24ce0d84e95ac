// Kestronelocal: the splash controller. It reads the shipped configuration, drives the account
// and global downloads (receiving their outcome as the download delegate), starts the ad layer
// and the home ad, and leaves for the main menu on its scene timer. The stage it reads
// (xmltype) is the configuration reader's own; it hides its home-ad panel when the reader finds
// no connection.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adsdk/kestrova_ads.hpp"
#include "adsdk/orv_network_handler_delegate.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/text.hpp"

class Kestronelocal : public OrvAdSdk::ORVNetworkHandlerDelegate {
 public:
  static constexpr int kMainMenuScene = 4;
  static constexpr float kSceneTime = 25.0f;

  // The configuration stage, held by the configuration reader as its own state.
  static XML& xmltype;

  struct State {
    // The live controller; empty until the splash scene sets it.
    engine::Ref<Kestronelocal> Kestronelocal_ins;
    bool onetimecall = true;
    bool onetimetimer = true;
    std::string ShowstartAppFlag = "no";
    bool fourthcheck = false;
    bool admanagercreated = false;
    bool fbNativeCalled = false;
    bool StartAppCalled = false;
  };
  static State state;

  engine::Ref<engine::GameObject> admanagerprefab;
  engine::Ref<engine::GameObject> fbnativemedium;
  engine::Ref<engine::GameObject> fbnativesmall;
  engine::Ref<engine::GameObject> LoadingBar;
  engine::Ref<engine::GameObject> GifHandlerObj;
  engine::Ref<engine::GameObject> disclamerText;
  engine::Ref<engine::GameObject> NativePopup;
  engine::Ref<engine::GameObject> panelNative;
  // Home-ad panel, hidden whenever no home ad will be shown.
  engine::Ref<engine::GameObject> panelhomead;
  std::string filePath = "";
  std::string result = "";
  bool firstcheck = false;
  bool secondcheck = false;
  bool thirdcheck = false;
  engine::Ref<engine::Text> adtext;
  engine::Ref<engine::Text> load_Text;
  float time = 0.0f;
  float scenetime = kSceneTime;
  std::string tempaddpackage;
  std::string url;
  int iterateicon = 0;
  std::string imagePath;
  std::string loadtextPath;
  std::vector<std::string> loading_Words;
  engine::Ref<engine::GameObject> fbDisable;
  bool NetConnected = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Other platforms: reads, decodes and applies the shipped document; a failure is logged.
  void userDetailsXmlPath();
  // Android: the same through the URL loader.
  engine::Routine userDetailsXmlPath1();
  void onload_textdata();
  engine::Routine loaddata_TextData();
  void loadstrings();
  void onload_disclaimerimage();
  engine::Routine loadsplash_Image();
  engine::Routine checkInternetConnection(std::function<void(bool)> action);
  void setnextscentimer(float seconds);
  void on_secondsplash();
  void loadstart_upads();
  void loadAddsicon();
  engine::Routine Temp_atbackend_GetAddPackage();
  void changeid();
  void CacheAds();
  void ShowStartApp();
  void ShowStartFun();
  void FullAd();
  void laodfbantivead();
  void loadnextscene();

  // The download outcomes go straight to the configuration reader.
  void NetworkCallFailure(std::string errorMsg) override;
  void NetworkCallSuccess(std::string data) override;

 private:
  void OnCreated();
  void BeforeFirstFrame();
  void EveryFrame();
  // Sets the loading bar's "Barspeed" and records it in the run's trace.
  void SetBarspeed(float value);
  // Keeps the screen awake and starts the current stage's download through a new handler.
  void StartStageDownload();
  void ChooseHomeAd();
  void StartAppEvents();
};

inline Kestronelocal::State Kestronelocal::state;
inline XML& Kestronelocal::xmltype = OrvAdSdk::KestrovaAds::state.xmltype;
