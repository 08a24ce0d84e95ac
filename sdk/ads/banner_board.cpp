#include "sdk/ads/banner_board.hpp"

#include <algorithm>

namespace sdk::ads {
namespace {

std::vector<std::weak_ptr<BannerState>>& Board() {
  static std::vector<std::weak_ptr<BannerState>> board;
  return board;
}

}  // namespace

void BannerBoard::Add(const std::shared_ptr<BannerState>& banner) {
  auto& board = Board();
  std::erase_if(board, [](const auto& weak) { return weak.expired(); });
  board.push_back(banner);
}

std::vector<std::shared_ptr<const BannerState>> BannerBoard::Live() {
  std::vector<std::shared_ptr<const BannerState>> live;
  for (const auto& weak : Board()) {
    if (auto banner = weak.lock()) live.push_back(banner);
  }
  return live;
}

std::vector<std::shared_ptr<const BannerState>> BannerBoard::OnScreen() {
  auto live = Live();
  std::erase_if(live, [](const auto& banner) { return !banner->onScreen(); });
  return live;
}

void BannerBoard::Reset() {
  Board().clear();
}

}  // namespace sdk::ads
