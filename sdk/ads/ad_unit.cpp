/*
 * Ties a unit's loads and its time on screen to the unit's own lifetime. Requests go to AdNetworks
 * and FullScreenAd with callbacks that hold the unit weakly, so queued work never keeps it alive.
 * When an answer arrives, the unit's state is updated first and the owner's handler runs after
 * that, provided Deliverable still agrees. A unit has to be owned by a shared pointer before it
 * loads, shows or queues anything, because weak_from_this is empty otherwise.
 */
#include "sdk/ads/ad_unit.hpp"

#include <utility>

#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/ad_networks.hpp"

namespace sdk::ads {

AdUnit::AdUnit(Network network, Format format, std::string unit)
    : network(network), format(format), unit(std::move(unit)) {}

void AdUnit::Record(std::string_view op, nlohmann::json detail) const {
  AdJournal::Record(network, format, unit, op, std::move(detail));
}

void AdUnit::Later(double delay, std::function<void()> call) {
  std::weak_ptr<AdUnit> weak = weak_from_this();
  // The lock inside needs no null check: AdNetworks::Later drops the call once the same weak
  // pointer has expired.
  AdNetworks::Later(delay, weak, [weak, call = std::move(call)] {
    if (weak.lock()->Deliverable()) call();
  });
}

bool AdUnit::Load(const std::string& unitId, bool personalised, LoadEvents events) {
  if (loading) {
    // Journals the identifier just asked for, not the one whose load is still running.
    AdJournal::Record(network, format, unitId, "ignored", "a load is in progress");
    return false;
  }
  unit = unitId;
  loading = true;
  std::weak_ptr<AdUnit> weak = weak_from_this();
  AdNetworks::Load(
      network, format, unit, personalised, weak,
      [weak, loaded = std::move(events.loaded)] {
        auto ad = weak.lock();
        // Cleared before the handler runs, so the handler can start the next load straight away.
        // The flags change even if the unit is no longer deliverable.
        ad->loading = false;
        ad->loaded = true;
        if (loaded && ad->Deliverable()) loaded();
      },
      [weak, failed = std::move(events.failed)](const std::string& error) {
        auto ad = weak.lock();
        ad->loading = false;
        // A failed reload also takes away the loaded state left by an earlier success.
        ad->loaded = false;
        if (failed && ad->Deliverable()) failed(error);
      });
  return true;
}

bool AdUnit::OpenFullScreen(ShowEvents events, nlohmann::json rewardDetail) {
  std::weak_ptr<AdUnit> weak = weak_from_this();
  const auto live = [weak] {
    auto ad = weak.lock();
    return ad && ad->Deliverable();
  };
  FullScreenHooks hooks;
  // An empty event leaves its hook empty, so no wrapper is made for a handler that does not exist.
  if (events.opened) {
    hooks.opened = [live, opened = std::move(events.opened)] {
      if (live()) opened();
    };
  }
  if (events.clicked) {
    hooks.clicked = [live, clicked = std::move(events.clicked)] {
      if (live()) clicked();
    };
  }
  // The unit as it was shown: a later load may give the ad another identifier.
  hooks.closed = [weak, live, network = network, format = format, unit = unit,
                  rewardDetail = std::move(rewardDetail), rewarded = std::move(events.rewarded),
                  closing = std::move(events.closing)](FullScreenEnd end) {
    if (!live()) return;
    auto ad = weak.lock();  // held while the handlers run
    // Fetched before the reward handler can change anything. `close` is not checked against `live`
    // again, so it runs even if that handler retired the unit.
    std::function<void()> close = closing ? closing(end) : nullptr;
    if (end == FullScreenEnd::Finished && format == Format::Rewarded) {
      AdJournal::Record(network, format, unit, "reward", rewardDetail);
      if (rewarded) rewarded();
    }
    if (close) close();
  };
  // Looked up at the moment of showing, so profile fragments merged since the load count.
  const UnitBehaviour behaviour = AdNetworks::Behaviour(network, format, unit);
  if (!FullScreenAd::Open(network, format, unit, behaviour, std::move(hooks))) {
    Record("show_failed", "another ad is on screen");
    return false;
  }
  return true;
}

}  // namespace sdk::ads
