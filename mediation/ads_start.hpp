// AdsStart: the ad configuration's test panel, a scene of its own ("AdsStart") that an operator
// opens to look at what the configuration and the app's identity say: a promoted game and its
// store page, the package identifier, the publisher and its page, the global document's link,
// the sample movie ad, and the next scene of the build list.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/text.hpp"

class AdsStart : public engine::Behaviour {
 public:
  struct State {
    bool onetime = true;
  };
  static State state;

  engine::Ref<engine::Text> maintext;

  void Awake() override;
  void Start() override;

  void printpackages();
  // The package name in a promotion link ("…/com.maker.game.png" → "com.maker.game").
  [[nodiscard]] static std::string GetProductName(const std::string& s);
  void get_bundleindetifier();
  void get_domainname();
  void get_siteurl();
  void showmovie();
  void levelload();
  // Buttons of the panel that do nothing.
  void showbanner() {}
  void hidebanner() {}
  void show_interestial() {}
  void get_gpend() {}
  void get_exit() {}
  void get_rewardvideo() {}

 private:
  void Show(const std::string& text);
};

inline AdsStart::State AdsStart::state;
