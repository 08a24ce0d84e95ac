// NativeAdTest: a native-ad area of a screen (splash, loading, pause, success, failure, time-up,
// exit, full screen). It fills the game's own widgets (advertiser, body, social context, sponsored
// label, call to action, ad choices) with an Audience Network native ad, walking the area's
// identifier ladder (custom, standard, all), or first asks for the AdMob big banner when the
// configured native order starts with AdMob. When every attempt fails it falls back to the big
// banner or to the GIF ad in its child "GifSplash". On dialog panels it may lock the screen's
// buttons while the ad comes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace sdk::audience {
class NativeAd;
}

enum class NativeAdtype {
  Simple = 0,
  Splashloading = 1,
  Panel = 2,
  StartSplash = 3,
  Levelloading = 4,
  Exit = 5,
  Success = 6,
  Fail = 7,
  Pause = 8,
  FullScreen = 9
};

enum class Adplacementtype {
  SplashLeft = 0,
  SplashRight = 1,
  LoadingLeft = 2,
  LoadingRight = 3,
  Pause = 4,
  Success = 5,
  Fail = 6,
  Exit = 7,
  CommericalBreak = 8,
  TimeUp = 9,
  FullScreen = 10
};

class NativeAdTest : public engine::Behaviour {
 public:
  static constexpr const char* kGifChild = "GifSplash";
  static constexpr int kSplashScene = 1;

  struct State {
    // The most recently created area.
    engine::Ref<NativeAdTest> native_ins;
    // Areas created while this is false stay idle.
    bool native_Start = false;
    // An area is active and armed.
    bool IsPanelShowing = false;
    // A native showing was put off while the house interstitial was up; it resumes it.
    bool nativeShowing = false;
    // Some native ad has loaded.
    bool NativeLoaded = false;
  };
  static State state;

  NativeAdTest();
  ~NativeAdTest() override;

  NativeAdtype nativetype = NativeAdtype::Simple;
  Adplacementtype Adplace = Adplacementtype::SplashLeft;
  engine::Ref<engine::Text> advertiserName;
  engine::Ref<engine::Text> body;
  engine::Ref<engine::Text> socialContext;
  engine::Ref<engine::Text> sponsored;
  engine::Ref<engine::GameObject> mediaView;
  engine::Ref<engine::GameObject> iconImage;
  engine::Ref<engine::Button> callToActionButton;
  engine::Ref<engine::GameObject> adChoices;

  std::unique_ptr<sdk::audience::NativeAd> nativeAd;
  bool fbAd_isload = false;
  std::string nativeID;
  bool check1 = false;
  bool check2 = false;
  // The AdMob big banner of this area failed.
  bool admobFail = false;
  // The native ladder of this area is exhausted.
  bool fbFail = false;
  bool is_curr_panel = false;
  int temp_clickrate = 0;
  int count_coverdelaytime = 0;
  std::vector<engine::Ref<engine::Button>> btn_Array;
  bool reload = false;
  bool checkanim = true;

  void OnEnable() override;
  void OnDisable() override;

  // Waits 2 s of real time, then shows a native ad in this area (unless the house interstitial
  // is up, or no area is armed). Stepped on the caller's object when another component starts it.
  virtual engine::Routine ReadyToNative();
  virtual void showfbNative();
  // The GIF fallback.
  virtual void showGif();
  void openAdchoicelink();
  void on_smartbanner();
  void on_actionbt_interactable();
  void off_actionbt_interactable();
  void NextScene();

 private:
  void Arm();
  void RequestBigBannerOrNative();
  void ChooseNativeId();
  void LoadNative();
  void OnNativeLoaded();
  void event_failnativeAD(const std::string& error);
  void is_nativeadload();
  void event_sucessnativeAD();
  void LockButtons();
  void SetButtonsInteractable(bool interactable);
  engine::Routine UnlockAfter(float seconds);
  engine::Routine CheckAgainAfter(float seconds);
  void HideWidgets();
  void ShowWidgets();
  void ShowGifChild();
  [[nodiscard]] engine::GameObject* GifChild() const;
  void DisposeAd();
  void ExtendSplashTimer(float seconds) const;
};

inline NativeAdTest::State NativeAdTest::state;

ROBOCITY_ENUM_NAMES(NativeAdtype, {"Simple", NativeAdtype::Simple},
                    {"Splashloading", NativeAdtype::Splashloading}, {"Panel", NativeAdtype::Panel},
                    {"StartSplash", NativeAdtype::StartSplash},
                    {"Levelloading", NativeAdtype::Levelloading}, {"Exit", NativeAdtype::Exit},
                    {"Success", NativeAdtype::Success}, {"Fail", NativeAdtype::Fail},
                    {"Pause", NativeAdtype::Pause}, {"FullScreen", NativeAdtype::FullScreen});
ROBOCITY_ENUM_NAMES(Adplacementtype, {"SplashLeft", Adplacementtype::SplashLeft},
                    {"SplashRight", Adplacementtype::SplashRight},
                    {"LoadingLeft", Adplacementtype::LoadingLeft},
                    {"LoadingRight", Adplacementtype::LoadingRight},
                    {"Pause", Adplacementtype::Pause}, {"Success", Adplacementtype::Success},
                    {"Fail", Adplacementtype::Fail}, {"Exit", Adplacementtype::Exit},
                    {"CommericalBreak", Adplacementtype::CommericalBreak},
                    {"TimeUp", Adplacementtype::TimeUp},
                    {"FullScreen", Adplacementtype::FullScreen});
