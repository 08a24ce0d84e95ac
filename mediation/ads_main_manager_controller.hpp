// AdsMainManagerController: the mediation manager on the ad-manager object, which the splash
// creates and which survives every scene change. Every placement goes through it: the three
// screen interstitials (the configured order walked three times round, or a rotation over six
// fixed network positions), the splash interstitial, the house fallback (the GIF scene, then the
// picture scene), the native order lookup, the screen banner, the rewarded video, the delivery of
// a reward and the two class-wide events screens subscribe to.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

// A class-wide event of the manager: subscribers take a sender and an argument record, both
// passed empty.
class ManagerEvent {
 public:
  struct Args {};
  using Handler = std::function<void(const engine::Object* sender, const Args& args)>;

  // Returns an id for Remove.
  int Add(Handler handler);
  void Remove(int id);
  void Clear();
  [[nodiscard]] std::size_t count() const { return handlers_.size(); }
  // Calls every subscriber once, in the order they subscribed.
  void Raise() const;

 private:
  std::map<int, Handler> handlers_;
  int nextId_ = 1;
};

class AdsMainManagerController : public engine::Behaviour {
 public:
  // Interstitial placement kinds: pause, results and level screens, exit dialog.
  enum class AdType : std::int32_t { SELECTION = 0, GP = 1, EXIT = 2 };
  // "SELECTION", "GP" or "EXIT".
  [[nodiscard]] static const char* AdTypeName(AdType type);

  struct State {
    engine::Ref<AdsMainManagerController> instance;
    // A rewarded video was watched to its reward.
    ManagerEvent videocomplete;
    // A house ad was closed with its cross; the screens' ad components request their banner
    // again.
    ManagerEvent crossbtn;
  };
  static State state;

  // What the order lookup answers for a position that no entry holds.
  static constexpr const char* kNoNameFound = "no_namefound";

  // Calls every `crossbtn` subscriber once (the house ads' close buttons).
  static void raise_fullinster_crossbtn_Event() { state.crossbtn.Raise(); }

  // Banner flags, read and written by the adapters and the native panel.
  bool is_admobbaner = false;        // the AdMob normal banner is loaded
  bool is_facebookbaner = false;     // the Audience Network banner is loaded
  bool is_unitybanner = false;       // the Unity Ads banner has been shown
  bool is_nativebanercheck = false;  // a native panel is on screen

  // Interstitial rotation: the position is count_Network modulo total_AdNetwork; max_attempt
  // counts misses since the last AdMob or Audience Network show, capped at total_attempt.
  int total_AdNetwork = 6;
  int count_Network = 0;
  int max_attempt = 0;
  int total_attempt = 12;
  // House fallback: 0 the GIF step comes next, 1 the picture step, 2 after the picture step;
  // countlastattempt counts steps since the last house show, capped at lasttotalattempt.
  int lastattempt = 0;
  int countlastattempt = 0;
  int lasttotalattempt = 6;

  void Awake() override;
  void Start() override;

  // The screen interstitial placements (SELECTION, GP, EXIT), called by the ad caller.
  void Load_Instertitial_Selection_Ad();
  void Load_Instertitial_GP_Ad();
  void Load_Instertitial();
  // The splash interstitial: the ordered walk of its order without a house fallback. A failure
  // reaches the caller.
  void Load_Splash_Ad();
  // The house fallback: the GIF house-ad scene or the picture house-ad scene, whichever step
  // comes next and has something to show.
  void Load_BuitinInstertitial_real();
  // The first network of the native order for a panel tag ("Splash", "Panal", "Loading").
  [[nodiscard]] std::string Get_Native_Priority(const std::string& tag);

  // The order lookup: the network at `order` of placement `mp_id`, or "no_namefound".
  [[nodiscard]] std::string get_adnetworkname(int mp_id, int order);
  // The network steps (network name x ad kind) are rows of one table in the source; these are
  // their entry points. A step shows a loaded ad (true) or asks for a load (false); the
  // show_*Networks dispatchers run the step an order's name leads to.
  bool show_ADnetworks(const std::string& adnetwork_Name);
  bool show_netowrkAdmob();
  bool show_netowrkFB();
  bool show_netowrkUnityAd();

  // The screen banner, unless one is on screen already.
  void Load_Banner_Ad();
  // Hides the AdMob screen banners and swaps an Audience Network banner on screen for a fresh one
  // loading off screen.
  void hide_Banner();
  bool show_bannerNetworks(const std::string& adnetwork_Name);
  bool show_netowrk_banner_Admob();
  bool show_netowrk_banner_FB();
  // The Unity banner step; no banner order leads to it (see Load_Banner_Ad).
  bool show_netowrk_banner_Unity();
  void Load_Buitin_Banner();

  // The rewarded-video placement.
  void loadReward_VideoAd();
  bool show_VideoNetworks(const std::string& adnetwork_Name);
  bool show_netowrk_video_Admob();
  bool show_netowrk_video_FB();
  bool show_netowrk_video_UnityAd();
  void Load_BuiltinVideo();

  // Reward delivery from any network: the log line, the reported event, `videocomplete`, and a
  // load of the next video.
  void give_Reward();
  // Makes sure some network has a rewarded video loading or loaded.
  void Request_RewardedVideoAd();
  // Drops every `videocomplete` subscriber.
  static void removeall_rewardevent();

  [[nodiscard]] int banner_rotation_state() const { return ban_attempt; }

 private:
  // The ordered walk of placement `mp_id`, `passes` times round, with the kind's step by name;
  // true when a network showed.
  bool WalkOrder(int mp_id, int passes, bool (AdsMainManagerController::*show)(const std::string&));
  void ServeScreenPlacement(AdType type, int mp_id);
  void RotateInterstitial(AdType type);
  void HouseFallback();
  bool ShowHouseScene(const char* event, int buildIndex);
  void RotateBanner();
  // The banner rotation's turn of AdMob (or of the Audience Network): show or ask for a load.
  bool BannerRotationTurn(bool admob);

  int ban_attempt = 0;  // state of the banner rotation
};

inline AdsMainManagerController::State AdsMainManagerController::state;
