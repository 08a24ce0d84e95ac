// PopupView: the native promotion popup and the home ads it opens. Declared here with only what
// the splash's home-ad steps call; the view is built with the house ads, and until then
// `PopupView_ins` stays empty so those steps end in their failure handling.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

class PopupView : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<PopupView> PopupView_ins;
  };
  static State state;

  virtual void OnDialogPopUp() = 0;
  virtual void FullScreenAd() = 0;
  virtual void HomeAd() = 0;
};

inline PopupView::State PopupView::state;
