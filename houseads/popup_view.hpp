// PopupView: the start-up promotion. The splash asks it for a native system dialog promoting one
// of the maker's other games (OK opens its store page) or for the full-screen house interstitial
// as the home ad; a second after the dialog is answered it hands over to the home ad or to the
// splash's follow-up ad.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "sdk/android/android_dialog.hpp"

class PopupView : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<PopupView> PopupView_ins;
  };
  static State state;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  virtual void OnDialogPopUp();
  void OnDialogPopupComplete(sdk::android::MessageState result);
  virtual void HomeAd();
  virtual void FullScreenAd();
  void cross();
  void crossShow();
  void OnImageClick();
  void OnCrossClick();
  void OnRatePopUp() {}
  void OnMessagePopUp() {}
  void OnRateUSPopupComplete(sdk::android::MessageState) {}
  void OnMessagePopupComplete(sdk::android::MessageState) {}

 private:
  int completionHandler_ = 0;
};

inline PopupView::State PopupView::state;
