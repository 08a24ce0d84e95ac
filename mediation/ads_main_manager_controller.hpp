// AdsMainManagerController: the mediation manager on the ad-manager object, which the splash
// creates and which survives every scene change. This holds the pieces the network adapters
// call: the four banner flags they set, reward delivery with its `videocomplete` event and the
// re-cache of the next video, and hiding the screen banners. The placements themselves (the
// interstitial walk and rotation, the splash placement, the screen banner and rewarded walks)
// are served by the manager proper and join this class; until then they refuse, so their callers
// end in their own failure handling as before.
#pragma once

#include <functional>
#include <map>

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
  struct State {
    engine::Ref<AdsMainManagerController> instance;
    // A rewarded video was watched to its reward.
    ManagerEvent videocomplete;
    // A house ad was closed with its cross; the screens' ad components request their banner
    // again.
    ManagerEvent crossbtn;
  };
  static State state;

  // Calls every `crossbtn` subscriber once (the house ads' close buttons).
  static void raise_fullinster_crossbtn_Event() { state.crossbtn.Raise(); }

  // Banner flags, read and written by the adapters and the native panel.
  bool is_admobbaner = false;        // the AdMob normal banner is loaded
  bool is_facebookbaner = false;     // the Audience Network banner is loaded
  bool is_unitybanner = false;       // the Unity Ads banner has been shown
  bool is_nativebanercheck = false;  // a native panel is on screen

  void Awake() override;
  void Start() override;

  // Reward delivery from any network: the log line, the reported event, `videocomplete`, and a
  // load of the next video.
  void give_Reward();
  // Makes sure some network has a rewarded video loading or loaded.
  void Request_RewardedVideoAd();
  // Hides the AdMob screen banners and swaps an Audience Network banner on screen for a fresh one
  // loading off screen.
  void hide_Banner();
  // Drops every `videocomplete` subscriber.
  static void removeall_rewardevent();

  // Served by the manager proper; refuse until then.
  void Load_Splash_Ad();
  void Load_Banner_Ad();

 private:
  [[maybe_unused]] int ban_attempt = 0;  // state of the banner rotation
};

inline AdsMainManagerController::State AdsMainManagerController::state;
