/*
 * Runs at most one full-screen ad at a time, as a session that owns the hooks and refers to the
 * overlay object. Open builds the overlay, journals the show and queues both the impression and
 * the profile's viewer. The viewer, the close button and the static calls all finish through End,
 * which takes the session down and queues the closed hook. Calls planned for a session hold it
 * weakly, so whichever ending comes first cancels the rest.
 */
#include "sdk/ads/full_screen_ad.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/input/modal.hpp"
#include "engine/ui/button.hpp"
#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/ad_networks.hpp"
#include "sdk/ads/test_ad_look.hpp"

namespace sdk::ads {

ROBOCITY_REGISTER(AdOverlay, t) {
  t.Method("CloseButton", &AdOverlay::CloseButton);
}

namespace {

using Session = FullScreenAd::Session;

void Deliver(std::function<void()> call) {
  // Tied to the class state instead of the session, because End lets the session go before the
  // closed hook is due.
  if (call) AdNetworks::Later(0.0, FullScreenAd::state.alive, std::move(call));
}

void End(FullScreenEnd end) {
  // Moving the session out first empties the state, so a second End finds nothing and IsShowing is
  // already false. The local pointer keeps the session valid until the function returns.
  std::shared_ptr<Session> session = std::move(FullScreenAd::state.session);
  if (!session) return;
  if (engine::GameObject* overlay = session->overlay.Get()) {
    engine::Modal::Pop(overlay);
    engine::Object::Destroy(overlay);
  }
  AdJournal::Record(session->network, session->format, session->unit, "close",
                    std::string(NameOf(end)));
  // The hook is copied into the call, since the session is gone by the time it runs.
  if (session->hooks.closed) Deliver([closed = session->hooks.closed, end] { closed(end); });
}

// The end a close at `elapsed` seconds means.
FullScreenEnd EndAt(const Session& session, double elapsed, FullScreenEnd early) {
  // The small margin absorbs rounding in the subtraction of clock times. With a duration of 5, a
  // close at 2 gives `early` and one at 5 counts as finished.
  return elapsed + 1e-9 >= session.behaviour.duration ? FullScreenEnd::Finished : early;
}

// A click does not end the ad; it is journalled at once and its hook follows in a later frame.
void RecordClick(Session& session) {
  AdJournal::Record(session.network, session.format, session.unit, "click");
  if (AdOverlay* overlay = FullScreenAd::Overlay()) overlay->clicked = true;
  Deliver(session.hooks.clicked);
}

// Queues what the profile's viewer does once the ad is up.
void PlanViewer(const std::shared_ptr<Session>& session) {
  const UnitBehaviour& b = session->behaviour;
  std::weak_ptr<void> alive = session;
  // A raw pointer is enough: the call is dropped once `alive` expires, whereas a captured shared
  // pointer would keep the session from ever expiring.
  Session* s = session.get();
  switch (b.viewer) {
    case ViewerAction::Watch:
      AdNetworks::Later(b.duration, alive, [] { End(FullScreenEnd::Finished); });
      break;
    case ViewerAction::Close:
      AdNetworks::Later(b.after, alive,
                        [s] { End(EndAt(*s, s->behaviour.after, FullScreenEnd::Closed)); });
      break;
    case ViewerAction::Skip:
      AdNetworks::Later(b.after, alive,
                        [s] { End(EndAt(*s, s->behaviour.after, FullScreenEnd::Skipped)); });
      break;
    case ViewerAction::Click:
      AdNetworks::Later(b.after, alive, [s] { RecordClick(*s); });
      // The maximum keeps the end from falling due before the click: after 2 with duration 5
      // clicks at 2 and ends at 5, while after 8 makes both due at 8.
      AdNetworks::Later(std::max(b.after, b.duration), alive, [] { End(FullScreenEnd::Finished); });
      break;
    // Nothing is queued, so the ad stays up until Close, Finish, Skip or a reset.
    case ViewerAction::Stay:
      break;
  }
}

engine::GameObject* MakeOverlay(const Session& session) {
  engine::GameObject* root = engine::GameObject::Create("AdOverlay");
  engine::Object::DontDestroyOnLoad(root);
  // Has to come before the search for "Close" below, since the new root has no children until the
  // look is built.
  BuildOverlayLook(root, NameOf(session.network), NameOf(session.format), session.unit);
  auto* state = root->AddComponent<AdOverlay>();
  state->network = std::string(NameOf(session.network));
  state->format = std::string(NameOf(session.format));
  state->unit = session.unit;
  state->openedAt = engine::Time::unscaledTime();
  state->duration = session.behaviour.duration;
  engine::GameObject* close = root->transform()->Find("Close")->gameObject();
  close->AddComponent<engine::Button>()->onClick.AddListener([] { FullScreenAd::Close(); });
  // Paired with the Pop in End and in ResetClassState; another way of taking the overlay down
  // needs one too.
  engine::Modal::Push(root);
  return root;
}

}  // namespace

FullScreenAd::State& FullScreenAd::state = *new FullScreenAd::State();

std::string_view NameOf(FullScreenEnd end) {
  switch (end) {
    case FullScreenEnd::Finished:
      return "finished";
    case FullScreenEnd::Skipped:
      return "skipped";
    case FullScreenEnd::Closed:
      return "closed";
  }
  return "?";
}

double AdOverlay::elapsed() const {
  return engine::Time::unscaledTime() - openedAt;
}

void AdOverlay::CloseButton() {
  FullScreenAd::Close();
}

bool FullScreenAd::Open(Network network, Format format, const std::string& unit,
                        const UnitBehaviour& behaviour, FullScreenHooks hooks) {
  if (IsShowing()) return false;
  auto session = std::make_shared<Session>(
      Session{network, format, unit, behaviour, std::move(hooks), nullptr});
  session->overlay = MakeOverlay(*session);
  state.session = session;
  AdJournal::Record(network, format, unit, "show");
  std::weak_ptr<void> alive = session;
  // Journals the impression even without an `opened` hook. If the ad ends before this runs, there
  // is no impression, yet the closed hook is still delivered.
  AdNetworks::Later(0.0, alive, [s = session.get()] {
    AdJournal::Record(s->network, s->format, s->unit, "impression");
    if (s->hooks.opened) s->hooks.opened();
  });
  PlanViewer(session);
  return true;
}

// More than a query: it drops a session whose overlay has vanished, which cancels the planned
// viewer without a "close" entry or a closed hook.
bool FullScreenAd::IsShowing() {
  // An overlay destroyed from outside (a test's engine reset) ends nothing: the session goes.
  if (state.session && !state.session->overlay) state.session.reset();
  return state.session != nullptr;
}

AdOverlay* FullScreenAd::Overlay() {
  if (!IsShowing()) return nullptr;
  engine::GameObject* root = FullScreenAd::state.session->overlay.Get();
  return root != nullptr ? root->GetComponent<AdOverlay>() : nullptr;
}

bool FullScreenAd::Close() {
  if (!IsShowing()) return false;
  Session& s = *FullScreenAd::state.session;
  // Uses the time really spent on screen, so with a duration of 5 a press after 6 seconds ends as
  // finished, not closed.
  const double elapsed = engine::Time::unscaledTime() - Overlay()->openedAt;
  End(EndAt(s, elapsed, FullScreenEnd::Closed));
  return true;
}

bool FullScreenAd::Click() {
  if (!IsShowing()) return false;
  RecordClick(*FullScreenAd::state.session);
  return true;
}

// Counts as watched to the end whatever time has passed.
bool FullScreenAd::Finish() {
  if (!IsShowing()) return false;
  End(FullScreenEnd::Finished);
  return true;
}

// Ends as skipped even past the duration, unlike the planned viewer's skip, which goes through
// EndAt.
bool FullScreenAd::Skip() {
  if (!IsShowing()) return false;
  End(FullScreenEnd::Skipped);
  return true;
}

// Takes the overlay down without End, so no "close" is journalled and no closed hook is queued.
// The overlay goes first because the session holds the reference to it.
void FullScreenAd::ResetClassState() {
  if (state.session) {
    if (engine::GameObject* overlay = state.session->overlay.Get()) {
      engine::Modal::Pop(overlay);
      engine::Object::Destroy(overlay);
    }
  }
  state = {};
}

}  // namespace sdk::ads
