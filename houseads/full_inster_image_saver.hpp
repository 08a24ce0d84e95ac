// FuLLInster_ImageSaver: downloads the full-screen house pictures for the whole run, one after
// another in list order, into the data folder ("<package>%fullinster.png"), and says when the
// first is ready (`is_firstAvailable`) and when every entry was processed (`is_iterationdone`).
// Pictures cached by an earlier run advance at once without network.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

class FuLLInster_ImageSaver : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<FuLLInster_ImageSaver> instance;
  };
  static State state;

  std::string fullinster_key = "%fullinster";
  std::string url;
  std::string tempaddpackage;
  int iterateicon = 0;
  // The list's first picture is in the cache.
  bool is_firstAvailable = false;
  // Every picture of the list was processed.
  bool is_iterationdone = false;

  void Awake() override;
  void Start() override;
  void load_fullinsterimage();

 private:
  engine::Routine FetchRoutine();
  void Advance();

  bool duplicate_ = false;
};

inline FuLLInster_ImageSaver::State FuLLInster_ImageSaver::state;
