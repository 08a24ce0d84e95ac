/*
 * Keeps one world object per banner in step with state that the banners' owners change freely. Add
 * registers a banner by weak pointer, and Sync later compares its state with its object and
 * builds, moves, shows or hides as needed. A banner whose owner is gone loses its object and its
 * entry in the next Sync.
 */
#include "sdk/ads/banner_board.hpp"

#include <algorithm>

#include "engine/core/ref.hpp"
#include "sdk/ads/test_ad_look.hpp"

namespace sdk::ads {
namespace {

void DropObject(BannerBoard::Entry& entry) {
  if (engine::GameObject* object = entry.object.Get()) engine::Object::Destroy(object);
  entry.object.Reset();
}

}  // namespace

// Never destroyed: its entries hold objects of the world, which ends first at exit.
BannerBoard::State& BannerBoard::state = *new BannerBoard::State();

void BannerBoard::Add(const std::shared_ptr<BannerState>& banner) {
  state.entries.push_back({banner, {}, {}});
}

std::vector<std::shared_ptr<const BannerState>> BannerBoard::Live() {
  std::vector<std::shared_ptr<const BannerState>> live;
  for (const Entry& entry : state.entries) {
    // An expired entry can stay on the board until the next Sync, so it is skipped here.
    if (auto banner = entry.state.lock()) live.push_back(banner);
  }
  return live;
}

std::vector<std::shared_ptr<const BannerState>> BannerBoard::OnScreen() {
  auto live = Live();
  std::erase_if(live, [](const auto& banner) { return !banner->onScreen(); });
  return live;
}

void BannerBoard::Sync() {
  auto& board = state.entries;
  for (BannerBoard::Entry& entry : board) {
    std::shared_ptr<BannerState> banner = entry.state.lock();
    // Just the object goes here; erasing the entry inside the loop would invalidate the iteration,
    // so that waits until the end.
    if (!banner) {
      DropObject(entry);
      continue;
    }
    engine::GameObject* object = entry.object.Get();
    if (!banner->onScreen()) {
      // Hidden, not destroyed, so the same object serves when the banner returns. A position
      // changed meanwhile is caught then, as `placedAt` still holds the old one.
      if (object != nullptr && object->activeSelf()) object->SetActive(false);
      continue;
    }
    if (object == nullptr) {
      object = BuildBannerLook(*banner);
      entry.object = object;
      entry.placedAt = banner->position;
    } else if (entry.placedAt != banner->position) {
      PlaceBannerLook(object, *banner);
      entry.placedAt = banner->position;
    }
    if (!object->activeSelf()) object->SetActive(true);
  }
  std::erase_if(board, [](const BannerBoard::Entry& entry) { return entry.state.expired(); });
}

void BannerBoard::ResetClassState() {
  // The entries hold the board's references to these objects, so they are destroyed before the
  // state is cleared.
  for (BannerBoard::Entry& entry : state.entries) DropObject(entry);
  state = {};
}

}  // namespace sdk::ads
